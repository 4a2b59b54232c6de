#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/timing/BoundEvent.h"

namespace game {

// Gives animation clips something to call: a clip event names one of the methods below (fire a
// content-wired event, hide the object, destroy it or its parent), for example to hide a label
// when its clip ends or to remove an effect once it has played.
class AnimationEvent : public engine::Component {
 public:
  engine::BoundEvent myEvent;

  void DeactivateObject();
  // Destroys the parent and with it this object; nothing at the scene root, which has no parent.
  void RemoveParentObject();
  void RemoveObject();

  static void Describe(engine::ClassBuilder<AnimationEvent>& b);

 private:
  void PlayEvent();
};

}  // namespace game

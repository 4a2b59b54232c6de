#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace game {

// The striking part of a hammer: its trigger kills a figure it touches, then rests for a while
// so that one strike takes one figure.
class HammerHit : public engine::Component {
 public:
  static constexpr float kRestSeconds = 2.f;

  engine::Ref<engine::Collider> colliderHammer;

  void OnTriggerContact(engine::Collider& other) override;
  // Called by name once the rest is over.
  void ReEnableCollider();

  static void Describe(engine::ClassBuilder<HammerHit>& b);
};

}  // namespace game

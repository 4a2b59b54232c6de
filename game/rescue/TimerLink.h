#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/timing/BoundEvent.h"

namespace game {

// On every level template's root: lets the rest of the game move the room's hazard timer without
// knowing which room the level holds. Each template binds the events to its own room.
class TimerLink : public engine::Component {
 public:
  engine::BoundEvent TimerForwardFunction;
  engine::BoundEvent TimerBackFunction;

  void TimerForward();
  // What the timer-back bonus calls on the current template's root once it is paid.
  void TimerBack();

  static void Describe(engine::ClassBuilder<TimerLink>& b);
};

}  // namespace game

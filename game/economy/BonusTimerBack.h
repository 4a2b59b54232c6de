#pragma once
#include "engine/content/ClassBuilder.h"
#include "game/economy/BonusEffect.h"

namespace game {

// Turns the current room's hazard back through the level template's TimerLink, then shrinks its
// button away, paid or not. A level without a link is not charged.
class BonusTimerBack : public BonusEffect {
 public:
  static constexpr float kShrinkScale = 0.2f;
  static constexpr float kShrinkDuration = 0.3f;

  void TimerBack();

  static void Describe(engine::ClassBuilder<BonusTimerBack>& b);
};

}  // namespace game

#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class StateAnimator;
}

namespace game {

// A timer display inside a level template: plays "Forward" on every field tap and "Back" when the
// room turns its timer back, through the scene's TimerLinkManager, with which it registers from
// its first frame until it is destroyed.
class TimerAnimation : public engine::Component {
 public:
  engine::Ref<engine::StateAnimator> timerAnimator;

  void TimerForward();
  void TimerBack();

  void OnFirstFrame() override;
  void OnRemoved() override;
  static void Describe(engine::ClassBuilder<TimerAnimation>& b);
};

}  // namespace game

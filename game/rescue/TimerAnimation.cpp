#include "game/rescue/TimerAnimation.h"

#include "engine/anim/StateAnimator.h"
#include "game/progress/GameController.h"
#include "game/rescue/TimerLinkManager.h"

namespace game {

void TimerAnimation::Describe(engine::ClassBuilder<TimerAnimation>& b) {
  b.Name("TimerAnimation")
      .Field("timerAnimator", &TimerAnimation::timerAnimator)
      .Method("TimerForward", &TimerAnimation::TimerForward)
      .Method("TimerBack", &TimerAnimation::TimerBack);
}

void TimerAnimation::OnFirstFrame() { GameController::Instance->timerLinkManager->RegisterTimerLink(this); }

// The hub or the manager may already be gone when the whole scene goes; there is no list left then.
void TimerAnimation::OnRemoved() {
  GameController* hub = GameController::Instance.Get();
  if (!hub) return;
  if (TimerLinkManager* manager = hub->timerLinkManager.Get()) manager->UnregisterTimerLink(this);
}

void TimerAnimation::TimerForward() { timerAnimator->Play("Forward"); }

void TimerAnimation::TimerBack() { timerAnimator->Play("Back"); }

}  // namespace game

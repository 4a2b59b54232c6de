/*
 * Carries out the button's TimerBack action: it pays and calls the TimerLink found on the current
 * trial object, and shrinks its own button with a tween whose end takes the button out of the row.
 */
#include "game/economy/BonusTimerBack.h"

#include "engine/core/SceneObject.h"
#include "engine/timing/Tween.h"
#include "game/economy/BonusButtonManager.h"
#include "game/progress/GameController.h"
#include "game/rescue/TimerLink.h"

namespace game {

void BonusTimerBack::Describe(engine::ClassBuilder<BonusTimerBack>& b) {
  b.Name("BonusTimerBack").Method("TimerBack", &BonusTimerBack::TimerBack);
}

void BonusTimerBack::TimerBack() {
  const GameController& hub = *GameController::Instance;
  engine::SceneObject* level = hub.currentTrialObject.Get();
  // The link is tested before PayPrice, so no coins are taken when there is no timer to act on.
  if (TimerLink* link = level ? level->GetComponent<TimerLink>() : nullptr; link && PayPrice()) link->TimerBack();
  engine::Ref<engine::SceneObject> button(&Owner());
  engine::Tweens::Scale(GetTransform(), engine::Vector3::One() * kShrinkScale, kShrinkDuration)
      .WithEase(engine::Ease::InBack)
      .OnComplete([button] {
        if (GameController* c = GameController::Instance.Get())
          if (BonusButtonManager* row = c->bonusButtonManager.Get()) row->RemoveButton(button.Get());
      });
}

}  // namespace game

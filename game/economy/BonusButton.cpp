/*
 * Tracks one button's title, price and age, and gives it two ways out of the row: a click removes
 * it once the shrink has finished, while old age removes it at once. Both end in the manager's
 * RemoveButton, which destroys the object, so nothing here uses the button after that call.
 */
#include "game/economy/BonusButton.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/timing/Tween.h"
#include "engine/ui/UiLabel.h"
#include "game/economy/BonusButtonManager.h"

namespace game {

void BonusButton::Describe(engine::ClassBuilder<BonusButton>& b) {
  b.Name("BonusButton")
      .Field("price", &BonusButton::price)
      .Method("OnClick", &BonusButton::OnClick)
      .Method("IncrementTapCount", &BonusButton::IncrementTapCount);
}

void BonusButton::Initialize(std::string bonusName, int bonusPrice, BonusButtonManager* buttonManager) {
  bonusName_ = std::move(bonusName);
  manager = buttonManager;
  if (engine::UiLabel* label = price.Get()) label->SetText("<sprite index=0>" + std::to_string(bonusPrice));
  tapCount = 0;
  priceBonus = bonusPrice;
}

void BonusButton::OnClick() {
  // Ageing may remove the button while it is still shrinking; the callback then finds no object
  // and does nothing.
  engine::Ref<BonusButton> self(this);
  engine::Tweens::Scale(GetTransform(), engine::Vector3::Zero(), kShrinkDuration)
      .WithEase(engine::Ease::InBack)
      .OnComplete([self] {
        if (BonusButton* b = self.Get())
          if (BonusButtonManager* m = b->manager.Get()) m->RemoveButton(&b->Owner());
      });
}

void BonusButton::IncrementTapCount() {
  tapCount += 1;
  if (tapCount > MaxTaps)
    if (BonusButtonManager* m = manager.Get()) m->RemoveButton(&Owner());
}

void BonusButton::DumpState(nlohmann::json& out) const {
  out["title"] = bonusName_;
  out["price"] = priceBonus;
  out["tapCount"] = tapCount;
}

}  // namespace game

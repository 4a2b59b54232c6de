#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class UiLabel;
}

namespace game {

class BonusButtonManager;

// One button of the bonus row: the title of its bonus, the price its effect pays, and the field
// clicks it has lived through; it goes at the click that takes that count above MaxTaps.
class BonusButton : public engine::Component {
 public:
  static constexpr int MaxTaps = 3;
  static constexpr float kShrinkDuration = 0.3f;

  engine::Ref<engine::UiLabel> price;
  int priceBonus = 0;
  engine::Ref<BonusButtonManager> manager;
  int tapCount = 0;

  const std::string& BonusName() const { return bonusName_; }

  void Initialize(std::string bonusName, int bonusPrice, BonusButtonManager* buttonManager);
  // Shrinks the button away, then takes it out of its row.
  void OnClick();
  void IncrementTapCount();

  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<BonusButton>& b);

 private:
  std::string bonusName_;
};

}  // namespace game

#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"
#include "engine/timing/Tween.h"

namespace engine {
class SceneObject;
class UiLabel;
}  // namespace engine

namespace game {

class CoinDrop;

// The coin wallet: the saved balance ("coins"), the label that counts towards every new value in
// at most ten unit steps with a scale pulse, the not-enough-money popup and the informer panel's
// slide. Every credit goes through AddCoins and every payment through RemoveCoins.
class Coins : public engine::Component {
 public:
  static constexpr const char* kSaveKey = "coins";
  static constexpr int kMaxSteps = 10;

  static engine::Ref<Coins> Instance;

  engine::Ref<CoinDrop> coinDrop;  // for the locks' bursts; the wallet never uses it
  engine::Ref<engine::SceneObject> nowMoneyPopup;
  engine::Ref<engine::SceneObject> coinInformer;
  engine::Ref<engine::UiLabel> coinsText;
  int currentCoins = 0;  // the displayed balance: what offers judge affordability on
  float animationDelay = 0.05f;
  float scaleMultiplier = 1.3f;
  float scaleSpeed = 20.f;

  // The real balance, the one that is saved.
  int TargetCoins() const { return targetCoins; }

  void AddCoins(int amount);
  // Refused (popup shown, nothing charged) unless both the displayed and the saved balance cover
  // the amount: the display may run up to ten coins ahead of the saved balance while it counts down.
  bool RemoveCoins(int amount);
  void ResetCoins();
  void UpdateCoinsText();
  void ShowCoinInformer();
  void HideCoinInformer();
  void NotMoneyPopupClose();

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnAfterFrame() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<Coins>& b);

 private:
  void AnimateCoinsChange();
  engine::Routine CountCoins();
  void SaveCoins();
  void LoadCoins();

  int targetCoins = 0;
  engine::RoutineHandle countRoutine_;
  engine::Tween informerSlide_;
};

}  // namespace game

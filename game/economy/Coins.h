#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// The coin wallet. Until the wallet lands, it only answers the level flow's calls.
class Coins : public engine::Component {
 public:
  static engine::Ref<Coins> Instance;

  void ShowCoinInformer();
  void HideCoinInformer();
  void UpdateCoinsText();
  void ResetCoins();

  void OnCreated() override;
  static void Describe(engine::ClassBuilder<Coins>& b);
};

}  // namespace game

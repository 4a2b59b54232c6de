/*
 * Pays coins for removed tile groups and announces the amount. OnFirstFrame subscribes to the
 * field's removal event; each event then passes through RewardFor, and a reward above zero goes to
 * the wallet and onto the informer, which stays active until HideInformer is called.
 */
#include "game/economy/CoinRewardManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/StateAnimator.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiLabel.h"
#include "game/economy/Coins.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/GameController.h"

namespace game {

void CoinRewardManager::Describe(engine::ClassBuilder<CoinRewardManager>& b) {
  b.Name("CoinRewardManager")
      .Field("divisor", &CoinRewardManager::divisor)
      .Field("coinRewardInformer", &CoinRewardManager::coinRewardInformer)
      .Field("coinRewardText", &CoinRewardManager::coinRewardText)
      .Field("informerAnimator", &CoinRewardManager::informerAnimator)
      .Method("HideInformer", &CoinRewardManager::HideInformer);
}

int CoinRewardManager::RewardFor(int matchCount, int divisor) {
  if (matchCount <= 1) return 0;
  // A divisor of 0 pays 1 per group (an infinite quotient, as an int the minimum, raised to 1);
  // answered without dividing, as converting infinity to int is no safe step to rely on.
  if (divisor == 0) return 1;
  // Divided as floats so that the fraction survives to be rounded up: 7 tiles with a divisor of 3
  // give 2.33 and pay 3. A negative divisor ends at the minimum of 1 below.
  const int amount = engine::Mathf::CeilToInt(static_cast<float>(matchCount) / static_cast<float>(divisor));
  return std::max(amount, 1);
}

void CoinRewardManager::OnFirstFrame() {
  coinsManager = Coins::Instance;
  subscribedField_ = GameController::Instance->tileFieldGenerator;
  subscribedField_->OnTileGroupRemoved.Subscribe(this, &CoinRewardManager::HandleTileGroupRemoved);
}

// Uses the field remembered at subscription, and skips the step if that field is already gone.
void CoinRewardManager::OnRemoved() {
  if (TileFieldGenerator* field = subscribedField_.Get())
    field->OnTileGroupRemoved.Unsubscribe(this, &CoinRewardManager::HandleTileGroupRemoved);
}

void CoinRewardManager::HandleTileGroupRemoved(int matchCount, const std::string&) {
  const int amount = RewardFor(matchCount, divisor);
  // A group of one tile pays nothing and leaves the informer as it was.
  if (amount == 0) return;
  coinsManager->AddCoins(amount);
  coinRewardText->SetText("+" + std::to_string(amount));
  coinRewardInformer->SetActive(true);
  informerAnimator->Play("Play");
}

void CoinRewardManager::HideInformer() { coinRewardInformer->SetActive(false); }

}  // namespace game

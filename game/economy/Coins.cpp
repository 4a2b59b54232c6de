#include "game/economy/Coins.h"

namespace game {

engine::Ref<Coins> Coins::Instance;

void Coins::Describe(engine::ClassBuilder<Coins>& b) { b.Name("Coins"); }

void Coins::OnCreated() { Instance = this; }

// Until the wallet lands, there is no informer panel, label or balance to change.
void Coins::ShowCoinInformer() {}
void Coins::HideCoinInformer() {}
void Coins::UpdateCoinsText() {}
void Coins::ResetCoins() {}

}  // namespace game

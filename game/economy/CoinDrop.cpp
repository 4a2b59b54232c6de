#include "game/economy/CoinDrop.h"

namespace game {

void CoinDrop::Describe(engine::ClassBuilder<CoinDrop>& b) { b.Name("CoinDrop"); }

// Until the coin rewards land, there is no wallet to credit and no coin pool to burst from.
void CoinDrop::DropCoins(int, engine::Vector3) {}

}  // namespace game

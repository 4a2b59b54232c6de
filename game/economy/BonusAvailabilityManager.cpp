#include "game/economy/BonusAvailabilityManager.h"

namespace game {

void BonusAvailabilityManager::Describe(engine::ClassBuilder<BonusAvailabilityManager>& b) {
  b.Name("BonusAvailabilityManager");
}

// Until the bonuses land, the gate saves nothing to forget.
void BonusAvailabilityManager::ResetSaveData() {}

}  // namespace game

#include "game/economy/BonusButtonManager.h"

namespace game {

void BonusButtonManager::Describe(engine::ClassBuilder<BonusButtonManager>& b) {
  b.Name("BonusButtonManager").Field("bonusAvailabilityManager", &BonusButtonManager::bonusAvailabilityManager);
}

// Until the bonuses land, there are no buttons to remove.
void BonusButtonManager::RemoveAllButtons() {}

}  // namespace game

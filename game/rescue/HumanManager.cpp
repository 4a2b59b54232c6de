#include "game/rescue/HumanManager.h"

namespace game {

engine::Ref<HumanManager> HumanManager::Instance;

void HumanManager::Describe(engine::ClassBuilder<HumanManager>& b) {
  b.Name("HumanManager")
      .Field("humansToSave", &HumanManager::humansToSave)
      .Field("maxDeathsAllowed", &HumanManager::maxDeathsAllowed)
      .Field("savedHumans", &HumanManager::savedHumans)
      .Field("deadHumans", &HumanManager::deadHumans);
}

void HumanManager::OnCreated() { Instance = this; }

// Until the human counters land, no indicator rows are built.
void HumanManager::Initialize(int toSave, int deathsAllowed) {
  humansToSave = toSave;
  maxDeathsAllowed = deathsAllowed;
  savedHumans = 0;
  deadHumans = 0;
}

// Until the human counters land, there are no indicator rows to hide.
void HumanManager::HideIndicators() {}

}  // namespace game

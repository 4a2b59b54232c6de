/*
 * Answers, click by click, whether a bonus may be offered, using one saved flag and the current
 * place in the game. While the flag is true the answer is no, until the call whose chapter, level
 * and click all match makes the first offer and clears the flag. After that the flag alone
 * decides.
 */
#include "game/economy/BonusAvailabilityManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/storage/SaveData.h"
#include "game/economy/BonusButtonManager.h"
#include "game/economy/Coins.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/GameController.h"
#include "game/progress/TutorialManager.h"

namespace game {

void BonusAvailabilityManager::Describe(engine::ClassBuilder<BonusAvailabilityManager>& b) {
  b.Name("BonusAvailabilityManager")
      .Field("bonusName", &BonusAvailabilityManager::bonusName)
      .Field("bonusButtonManager", &BonusAvailabilityManager::bonusButtonManager)
      .Method("ResetSaveData", &BonusAvailabilityManager::ResetSaveData);
}

void BonusAvailabilityManager::OnFirstFrame() { gameController = GameController::Instance; }

bool BonusAvailabilityManager::IsGateOpen() const { return !engine::SaveData::Load(FIRST_LAUNCH_KEY, true); }

bool BonusAvailabilityManager::ShouldShowBonuses() {
  // Read afresh each time: clearing the saves closes the gate again.
  const bool first = engine::SaveData::Load(FIRST_LAUNCH_KEY, true);
  const GameController& hub = *gameController;
  if (first && hub.currentChapterIndex == kFirstOfferChapter && hub.currentLevelIndex == kFirstOfferLevel &&
      hub.tileFieldGenerator->tileClickLevelCounter == kFirstOfferClick) {
    // This adds the button directly and does not come back through the gate, so the flag may still
    // be true here.
    bonusButtonManager->ShowSpecificBonus(bonusName);
    // The top-up is the gap to 60 on the displayed balance; no balance makes it overflow.
    Coins& wallet = *Coins::Instance;
    // A balance of 45 gains 15, and one of 60 or more gains nothing.
    if (wallet.currentCoins < kTopUpCoins)
      wallet.AddCoins(static_cast<int>(
          std::min<int64_t>(INT_MAX, static_cast<int64_t>(kTopUpCoins) - static_cast<int64_t>(wallet.currentCoins))));
    GameController::Instance->tutorialManager->ShowTutorial("bonus");
    engine::SaveData::Save(FIRST_LAUNCH_KEY, false);
    // CreateBonusButton carries on after this answer, so a random offer can join the fixed one on
    // the same click.
    return true;
  }
  return !first;
}

// Without the key the default of true applies again, so the first offer can happen once more.
void BonusAvailabilityManager::ResetSaveData() { engine::SaveData::DeleteKey(FIRST_LAUNCH_KEY); }

void BonusAvailabilityManager::DumpState(nlohmann::json& out) const { out["gateOpen"] = IsGateOpen(); }

}  // namespace game

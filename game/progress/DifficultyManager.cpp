/*
 * Builds a table of rows running from the easiest to the hardest settings and keeps one saved
 * index into it. At creation the table is generated before the index is loaded, because loading
 * limits the index to the table; the first frame then applies the selected row to the hub. Later
 * changes of the index go through the methods that also save it and apply its row, so the hub, the
 * counter label and the save stay in step.
 */
#include "game/progress/DifficultyManager.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/EditorFault.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/storage/SaveData.h"
#include "engine/ui/UiLabel.h"
#include "game/progress/GameController.h"
#include "game/progress/LevelConfig.h"
#include "game/rescue/PatienceManager.h"

namespace game {

void DifficultyManager::DifficultyLevel::Describe(engine::ClassBuilder<DifficultyLevel>& b) {
  b.Name("DifficultyManager.DifficultyLevel")
      .Field("name", &DifficultyLevel::name)
      .Field("colorCount", &DifficultyLevel::colorCount)
      .Field("maxKeys", &DifficultyLevel::maxKeys)
      .Field("patience", &DifficultyLevel::patience)
      .Field("humansToSave", &DifficultyLevel::humansToSave)
      .Field("maxDeathsAllowed", &DifficultyLevel::maxDeathsAllowed);
}

void DifficultyManager::DifficultyRange::Describe(engine::ClassBuilder<DifficultyRange>& b) {
  b.Name("DifficultyManager.DifficultyRange")
      .Field("colorCount", &DifficultyRange::colorCount)
      .Field("maxKeys", &DifficultyRange::maxKeys)
      .Field("patience", &DifficultyRange::patience)
      .Field("humansToSave", &DifficultyRange::humansToSave);
}

void DifficultyManager::Describe(engine::ClassBuilder<DifficultyManager>& b) {
  b.Name("DifficultyManager")
      .Field("difficultyRange", &DifficultyManager::difficultyRange)
      .Field("totalLevels", &DifficultyManager::totalLevels)
      .Within(std::numeric_limits<int>::min(), 1000)  // below 2 is raised with a warning
      .Field("difCounter", &DifficultyManager::difCounter)
      .Field("globalDifficultyLevel", &DifficultyManager::globalDifficultyLevel)
      .Field("gameController", &DifficultyManager::gameController)
      .Method("IncreaseDifficulty", &DifficultyManager::IncreaseDifficulty)
      .Method("DecreaseDifficulty", &DifficultyManager::DecreaseDifficulty)
      .Method("ResetDifficulty", &DifficultyManager::ResetDifficulty)
      .Method("AdjustDifficulty", &DifficultyManager::AdjustDifficulty)
      .Method("RegenerateDifficultyLevels", &DifficultyManager::RegenerateDifficultyLevels)
      .Method("ApplySpecificDifficultyLevel", &DifficultyManager::ApplySpecificDifficultyLevel);
}

void DifficultyManager::OnCreated() {
  // Before anything else, so that every reader of totalLevels sees a usable value.
  ClampTotalLevels();
  // A hub wired in content wins; the scene is searched only when none is set. Without a hub or its
  // catalogue the table stays empty, which RequireTable turns into a fault for later callers.
  if (!gameController) gameController = GetScene()->FindObjectByType<GameController>();
  if (!gameController || !gameController->levelConfig) {
    engine::Log::Error("GameController or LevelConfig not found!");
    return;
  }
  GenerateDifficultyLevels();
  LoadGlobalDifficultyLevel();
}

void DifficultyManager::OnFirstFrame() { ApplyGlobalDifficultySettings(); }

void DifficultyManager::ClampTotalLevels() {
  if (totalLevels >= kMinTotalLevels) return;
  engine::Log::Warning("DifficultyManager: totalLevels {0} is below {1}; using {1}", totalLevels, kMinTotalLevels);
  totalLevels = kMinTotalLevels;
}

void DifficultyManager::GenerateDifficultyLevels() {
  // Repeated here because totalLevels can be changed between creation and a regeneration, and
  // fewer than 2 rows would make the divisor n - 1 below zero or zero.
  ClampTotalLevels();
  difficultyLevels_.clear();
  const int n = totalLevels;
  const DifficultyRange& r = difficultyRange;
  for (int i = 0; i < n; ++i) {
    // Runs from 0 at the first row to 1 at the last. With the default ranges and 50 rows, row 7
    // gives 7/49, about 0.143: 3.43 colours round to 3, maxKeys is 4, patience 9, and 8.71 humans
    // round to 9.
    float c = engine::Mathf::Clamp01(static_cast<float>(i) / static_cast<float>(n - 1));
    auto round = [c](float a, float b) { return engine::Mathf::RoundToInt(engine::Mathf::LerpUnclamped(a, b, c)); };
    DifficultyLevel row;
    row.colorCount = round(r.colorCount.x, r.colorCount.y);
    row.maxKeys = round(r.maxKeys.x, r.maxKeys.y);
    row.patience = round(r.patience.x, r.patience.y);
    // The ends are swapped so that the number falls as the index rises: by default from 10 in the
    // first row to 1 in the last.
    row.humansToSave = round(r.humansToSave.y, r.humansToSave.x);
    row.maxDeathsAllowed = row.humansToSave;
    row.name = engine::Format("Level {0}", i + 1);
    difficultyLevels_.push_back(std::move(row));
  }
  engine::Log::Info("Generated {0} difficulty levels", RowCount());
}

// A missing key means the easiest row. With 50 rows a saved 80 becomes 49 and a saved -3 becomes
// 0; the corrected index is not written back here, but with the next save.
void DifficultyManager::LoadGlobalDifficultyLevel() {
  globalDifficultyLevel = engine::SaveData::KeyExists(GLOBAL_DIFFICULTY_LEVEL_KEY)
                              ? engine::SaveData::Load<int>(GLOBAL_DIFFICULTY_LEVEL_KEY, 0)
                              : 0;
  // A save from another table, or a damaged one, may point past this table's rows.
  const int last = RowCount() - 1;
  // std::clamp needs its lower bound to be no greater than its upper one, so an empty table, where
  // last is -1, skips the correction.
  if (last >= 0 && (globalDifficultyLevel < 0 || globalDifficultyLevel > last)) {
    const int kept = std::clamp(globalDifficultyLevel, 0, last);
    engine::Log::Warning("Saved difficulty index {0} is not in 0..{1}; using {2}", globalDifficultyLevel, last, kept);
    globalDifficultyLevel = kept;
  }
  engine::Log::Info("Loaded global difficulty level: {0}", globalDifficultyLevel + 1);
}

void DifficultyManager::SaveGlobalDifficultyLevel() {
  // Saves the index counted from 0, not the number counted from 1 that the label and the log show.
  engine::SaveData::Save<int>(GLOBAL_DIFFICULTY_LEVEL_KEY, globalDifficultyLevel);
}

void DifficultyManager::RequireTable() const {
  // Without a table (no hub at creation) there is no row to hand out: a fault stops the caller.
  if (difficultyLevels_.empty()) throw engine::EditorFault("DifficultyManager has no difficulty table");
}

DifficultyManager::DifficultyLevel DifficultyManager::GetCurrentDifficultyLevel() const {
  RequireTable();
  // The index is a public field, so it is limited again on reading. The caller gets a copy of the
  // row, which stays valid when the table is regenerated.
  return difficultyLevels_[static_cast<size_t>(engine::Mathf::Clamp(globalDifficultyLevel, 0, RowCount() - 1))];
}

void DifficultyManager::ApplyGlobalDifficultySettings() { ApplyDifficultySettings(GetCurrentDifficultyLevel()); }

void DifficultyManager::ApplyDifficultySettings(const DifficultyLevel& level) {
  // Without a hub, a catalogue or data for the current level, the hub's maxKeys and patience stay
  // as they are, but the counter and the log line below are still updated.
  if (!gameController || !gameController->levelConfig) {
    engine::Log::Error("GameController or LevelConfig is null!");
  } else if (!gameController->levelConfig->GetLevelData(gameController->currentChapterIndex,
                                                        gameController->currentLevelIndex)) {
    engine::Log::Warning("Current level data is null!");
  } else {
    // Of the row's values, maxKeys and patience are handed on here; the others only appear in the
    // log.
    gameController->maxKeys = level.maxKeys;
    if (gameController->patienceManager)
      gameController->patienceManager->InitializePatience(static_cast<float>(level.patience));
  }
  // Shows the global index, not anything taken from the given row, so set the index before
  // applying its row.
  difCounter->SetText(std::to_string(globalDifficultyLevel + 1));
  engine::Log::Write(engine::LogLevel::Info,
                     engine::Format("Applied global difficulty level: {0}, Colors: {1}, MaxKeys: {2}, ",
                                    globalDifficultyLevel + 1, level.colorCount, level.maxKeys) +
                         engine::Format("Patience: {0}, HumansToSave: {1}, MaxDeathsAllowed: {2}", level.patience,
                                        level.humansToSave, level.maxDeathsAllowed));
}

void DifficultyManager::IncreaseDifficulty() {
  // Has to come before the index is changed: with an empty table RowCount() - 1 is -1, and that
  // would be saved. At the last row a further increase leaves the index where it is.
  RequireTable();
  globalDifficultyLevel = std::min(globalDifficultyLevel + 1, RowCount() - 1);
  SaveGlobalDifficultyLevel();
  ApplyGlobalDifficultySettings();
}

void DifficultyManager::DecreaseDifficulty() {
  RequireTable();
  // A loss takes back five wins: 12 becomes 7, and 3 stops at 0.
  globalDifficultyLevel = std::max(globalDifficultyLevel - 5, 0);
  SaveGlobalDifficultyLevel();
  ApplyGlobalDifficultySettings();
}

void DifficultyManager::ResetDifficulty() {
  // Faults before the saved index is overwritten, so a manager without a table leaves the save
  // untouched.
  RequireTable();
  globalDifficultyLevel = 0;
  SaveGlobalDifficultyLevel();
  ApplyGlobalDifficultySettings();
}

void DifficultyManager::AdjustDifficulty(bool levelCompleted) {
  if (levelCompleted)
    IncreaseDifficulty();
  else
    DecreaseDifficulty();
}

void DifficultyManager::RegenerateDifficultyLevels() {
  GenerateDifficultyLevels();
  // The old index pointed into the old table, whose rows may have meant another difficulty, so
  // play starts again from the easiest row.
  globalDifficultyLevel = 0;
  SaveGlobalDifficultyLevel();
  ApplyGlobalDifficultySettings();
}

void DifficultyManager::ApplySpecificDifficultyLevel(int levelIndex) {
  // An index outside the table is refused rather than limited, and the current one stays. An empty
  // table refuses every index, so this method returns with a warning where the stepping methods
  // fault.
  if (levelIndex < 0 || levelIndex >= RowCount()) {
    engine::Log::Warning("Invalid difficulty level index: {0}", levelIndex);
    return;
  }
  globalDifficultyLevel = levelIndex;
  ApplyGlobalDifficultySettings();
  SaveGlobalDifficultyLevel();
  engine::Log::Info("Applied specific difficulty level: {0}", levelIndex);
}

void DifficultyManager::DumpState(nlohmann::json& out) const {
  out["globalDifficultyLevel"] = globalDifficultyLevel;
  out["totalLevels"] = totalLevels;
  // The row is left out when there is no table, since asking for it would throw and end the dump.
  if (!difficultyLevels_.empty()) out["row"] = engine::FieldTraits<DifficultyLevel>::Dump(GetCurrentDifficultyLevel());
}

}  // namespace game

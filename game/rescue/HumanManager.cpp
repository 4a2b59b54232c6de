/*
 * Counts saves and deaths for the current level and mirrors them in two rows of icons. Initialize
 * resets the counters and starts one routine per row that adds unlit icons one by one. SaveHuman
 * and KillHuman then raise a counter at once and light the matching icon a moment later. The first
 * counter to reach its target sets levelDecided_ and calls the level flow; HideIndicators later
 * switches the icons off in turn.
 */
#include "game/rescue/HumanManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Haptics.h"
#include "game/economy/Coins.h"
#include "game/progress/GameController.h"
#include "game/rescue/Indicator.h"

namespace game {

engine::Ref<HumanManager> HumanManager::Instance;

void HumanManager::Describe(engine::ClassBuilder<HumanManager>& b) {
  b.Name("HumanManager")
      .Field("deathIndicatorLabel", &HumanManager::deathIndicatorLabel)
      .Field("deathIndicatorPrefab", &HumanManager::deathIndicatorPrefab)
      .Field("deathIndicatorContainer", &HumanManager::deathIndicatorContainer)
      .Field("savedHumanLabel", &HumanManager::savedHumanLabel)
      .Field("savedHumanIndicatorPrefab", &HumanManager::savedHumanIndicatorPrefab)
      .Field("savedHumanIndicatorContainer", &HumanManager::savedHumanIndicatorContainer)
      .Field("indicatorAppearanceInterval", &HumanManager::indicatorAppearanceInterval)
      .Field("indicatorHideInterval", &HumanManager::indicatorHideInterval)
      .Field("humansToSave", &HumanManager::humansToSave)
      .Field("maxDeathsAllowed", &HumanManager::maxDeathsAllowed)
      .Field("savedHumans", &HumanManager::savedHumans)
      .Field("deadHumans", &HumanManager::deadHumans)
      .Method("SaveHuman", &HumanManager::SaveHuman)
      .Method("KillHuman", &HumanManager::KillHuman)
      .Method("HideIndicators", &HumanManager::HideIndicators);
}

void HumanManager::OnCreated() { Instance = this; }

void HumanManager::Initialize(int toSave, int deathsAllowed) {
  humansToSave = toSave;
  maxDeathsAllowed = deathsAllowed;
  savedHumans = 0;
  deadHumans = 0;
  levelDecided_ = false;
  // The death row first: both rows then grow side by side.
  InitializeDeathIndicators();
  InitializeSavedHumanIndicators();
}

void HumanManager::InitializeDeathIndicators() {
  deathIndicators =
      InitializeIndicators(maxDeathsAllowed, deathIndicatorPrefab, deathIndicatorContainer.Get(), deathRowBuild_);
  if (engine::SceneObject* label = deathIndicatorLabel.Get()) label->SetActive(true);
}

void HumanManager::InitializeSavedHumanIndicators() {
  savedHumanIndicators = InitializeIndicators(humansToSave, savedHumanIndicatorPrefab,
                                              savedHumanIndicatorContainer.Get(), savedRowBuild_);
  if (engine::SceneObject* label = savedHumanLabel.Get()) label->SetActive(true);
}

// The container holds nothing but its row: every child goes, and a build of the previous row that
// is still adding icons stops. A scene without a row (no container or icon template) still counts,
// it only shows nothing.
HumanManager::Row HumanManager::InitializeIndicators(int count, engine::Template* prefab,
                                                     engine::Transform* container, engine::RoutineHandle& build) {
  // A build left running would go on spawning icons into the container after it was emptied,
  // mixing the old row with the new.
  StopRoutine(build);
  build = {};
  if (container)
    for (engine::Transform* child : container->Children()) GetScene()->Destroy(child->Owner());
  // The row has one slot per icon from the start, each empty until its icon is spawned, so its
  // size is the target and not the number of icons made so far. A negative count gives an empty
  // row.
  Row row = std::make_shared<std::vector<engine::Ref<Indicator>>>(static_cast<size_t>(std::max(count, 0)));
  if (container && prefab && !row->empty())
    build = StartRoutine(CreateIndicatorsSequentially(row, prefab, engine::Ref<engine::Transform>(container)));
  return row;
}

// Icons follow one another at indicatorAppearanceInterval: at 0.1 s, the fifth comes about 0.4 s
// after the first. The routine holds its own share of the row, so the slots it writes stay valid
// across the waits.
engine::Routine HumanManager::CreateIndicatorsSequentially(Row row, engine::Template* prefab,
                                                           engine::Ref<engine::Transform> container) {
  for (size_t i = 0; i < row->size(); ++i) {
    engine::SceneObject& icon = engine::Spawn(*prefab, &container.Require());
    // An icon without the component leaves its slot empty, and later lighting and hiding pass over
    // it.
    if (Indicator* indicator = icon.GetComponent<Indicator>())
      (*row)[i] = indicator;
    else
      engine::Log::Error("Indicator prefab is missing Indicator component!");
    UpdateIndicator(row, static_cast<int>(i), false);
    co_await engine::WaitSeconds(indicatorAppearanceInterval);
  }
}

// Does nothing without a row, outside it, or on an empty slot, so a light may be asked for before
// its icon exists.
void HumanManager::UpdateIndicator(const Row& row, int index, bool lit) {
  if (!row || index < 0 || index >= static_cast<int>(row->size())) return;
  if (Indicator* indicator = (*row)[static_cast<size_t>(index)].Get()) indicator->SetLit(lit);
}

// The row is the one current when the light was asked for.
engine::Routine HumanManager::UpdateIndicatorWithDelay(Row row, int index, bool lit) {
  co_await engine::WaitSeconds(indicatorAppearanceInterval);
  UpdateIndicator(row, index, lit);
}

// With 3 to save and 2 saved, a call lights index 2, raises the counter to 3 and completes the
// level; a fourth call returns at once. With a target of 0 every call returns at once.
void HumanManager::SaveHuman() {
  if (savedHumans >= humansToSave) return;
  const int index = savedHumans;
  savedHumans = index + 1;
  StartRoutine(UpdateIndicatorWithDelay(savedHumanIndicators, index, true));
  engine::Haptics::Play(engine::HapticType::Success);
  if (savedHumans >= humansToSave && !levelDecided_) {
    // Set before the call, because the level flow can start the next level inside it. Initialize
    // clears the flag there, and setting it afterwards would mark the new level as decided.
    levelDecided_ = true;
    GameController::Instance->OnLevelCompleted();
  }
}

void HumanManager::KillHuman() {
  if (deadHumans >= maxDeathsAllowed) return;
  // The count before the increase is the index of the icon: the first death lights index 0.
  StartRoutine(UpdateIndicatorWithDelay(deathIndicators, deadHumans, true));
  deadHumans += 1;
  engine::Haptics::Play(engine::HapticType::Failure);
  // A level already won is not lost afterwards, and pays no consolation.
  if (deadHumans >= maxDeathsAllowed && !levelDecided_) {
    levelDecided_ = true;
    engine::Log::Info("Too many humans died! Resetting the level with decreased difficulty.");
    GameController::Instance->OnLevelFailed();
    // Paid at most once per level, since the flag set above closes this branch until the next
    // Initialize.
    Coins::Instance->AddCoins(kLossCoins);
  }
}

void HumanManager::HideIndicators() {
  // Both rows are null before the first Initialize, and HideAllIndicators dereferences them
  // without a check.
  if (!deathIndicators || !savedHumanIndicators) return;
  if (engine::SceneObject* label = deathIndicatorLabel.Get()) label->SetActive(false);
  if (engine::SceneObject* label = savedHumanLabel.Get()) label->SetActive(false);
  StartRoutine(HideAllIndicators());
}

// Icons are only deactivated here; the next row building destroys them.
engine::Routine HumanManager::HideAllIndicators() {
  // The copies keep both rows alive across the waits, even if Initialize replaces the members
  // meanwhile.
  const Row rows[] = {deathIndicators, savedHumanIndicators};
  for (const Row& row : rows) {
    for (size_t i = 0; i < row->size(); ++i) {
      Indicator* indicator = (*row)[i].Get();
      // An empty slot also skips the wait, so it leaves no gap in the sequence.
      if (!indicator) continue;
      indicator->Owner().SetActive(false);
      co_await engine::WaitSeconds(indicatorHideInterval);
    }
  }
}

void HumanManager::DumpState(nlohmann::json& out) const {
  out["humansToSave"] = humansToSave;
  out["maxDeathsAllowed"] = maxDeathsAllowed;
  out["savedHumans"] = savedHumans;
  out["deadHumans"] = deadHumans;
  out["levelDecided"] = levelDecided_;
}

}  // namespace game

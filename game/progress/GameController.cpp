/*
 * Moves the player through chapters and levels and keeps that position in the preference store.
 * Navigation calls change the chapter and level indices and end either on a card screen or in
 * LoadLevel, which waits briefly and then runs a transition: old template out, new one in, field
 * and counters set up, progress saved. The transition reads the indices from the shared fields
 * when it runs, so they must be set before it starts. A separate counter feeds the chapter number
 * in the header and keeps rising when the chapter index wraps back. Winning and losing both lead
 * into this same path, after adjusting the difficulty.
 */
#include "game/progress/GameController.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/EditorFault.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Analytics.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveData.h"
#include "engine/storage/StorageWriter.h"
#include "engine/timing/Tween.h"
#include "engine/timing/WaitForTween.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/economy/BonusButtonManager.h"
#include "game/economy/CardComponent.h"
#include "game/economy/Coins.h"
#include "game/field/LockRegistry.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/ChapterPopup.h"
#include "game/progress/TutorialManager.h"
#include "game/progress/VillainsProgress.h"
#include "game/rescue/HumanManager.h"
#include "game/rescue/PatienceManager.h"
#include "game/rescue/TimerLinkManager.h"

namespace game {

using engine::Log;

// Empty until OnCreated assigns it, so code that runs before this component is created finds
// nothing here.
engine::Ref<GameController> GameController::Instance;

namespace {

// LoadGameState and SaveGameState share these names. Changing one makes existing saves read as 0
// for that value.
constexpr const char* kChapterKey = "CurrentChapter";
constexpr const char* kLevelKey = "CurrentLevel";
constexpr const char* kChapterFakeKey = "CurrentChapterFake";
// The header shows the counter plus one, which must still be an int.
constexpr int kMaxChapterCounter = std::numeric_limits<int>::max() - 1;

// Seconds between LoadLevel and the start of the transition.
constexpr float kLoadDelay = 0.5f;
constexpr float kSlideDuration = 0.5f;
// Templates enter at x = -10, rest at 0 and leave towards x = 10, so old and new move in the same
// direction.
constexpr float kSlideOutX = 10.f;
constexpr float kSpawnX = -10.f;
constexpr float kFloorColorDuration = 0.5f;
// A lost level begins its reload about 2 s after the failure: these 1.5 s and then the 0.5 s of
// kLoadDelay.
constexpr float kLoseLabelSeconds = 1.5f;
constexpr float kFadeDuration = 0.3f;
constexpr float kCardBackdropAlpha = 0.6f;
constexpr float kResetPopupDuration = 0.5f;
constexpr float kResetPopupSmall = 0.2f;

// A chapter number past the catalogue's end mapped onto the repeating chapters 5 .. count - 1 in
// turn: the same as replacing n by max(5, n - count + 5) until it is below count, without looping
// a step per chapter for huge numbers. Needs count >= 6.
int FoldChapterNumber(int n, int count) {
  // A negative number would pass through unchanged, so both callers deal with negatives before
  // they get here.
  if (n < count) return n;
  // Must not be zero, because it is the divisor below; that is why callers check the catalogue
  // size first. With 8 chapters it is 3 (indices 5, 6, 7): n = 8 gives 5 + 3 % 3 = 5, and n = 10
  // gives 5 + 5 % 3 = 7.
  const int repeating = count - LevelConfig::kRepeatFromChapter;
  return LevelConfig::kRepeatFromChapter + (n - LevelConfig::kRepeatFromChapter) % repeating;
}

}  // namespace

// The method names are also used by code: LoadLevel passes "LoadLevelAfterDelay" to CallLater as a
// string, so that entry must keep its name. The cast there picks the overload without parameters,
// since the name is shared with a routine that takes indices.
void GameController::Describe(engine::ClassBuilder<GameController>& b) {
  b.Name("GameController")
      .Field("levelConfig", &GameController::levelConfig)
      .Field("difficultyManager", &GameController::difficultyManager)
      .Field("bonusButtonManager", &GameController::bonusButtonManager)
      .Field("tileFieldGenerator", &GameController::tileFieldGenerator)
      .Field("patienceManager", &GameController::patienceManager)
      .Field("timerLinkManager", &GameController::timerLinkManager)
      .Field("humanManager", &GameController::humanManager)
      .Field("cardComponent", &GameController::cardComponent)
      .Field("tutorialManager", &GameController::tutorialManager)
      .Field("chapterText", &GameController::chapterText)
      .Field("levelText", &GameController::levelText)
      .Field("levelUpLabel", &GameController::levelUpLabel)
      .Field("loseLabel", &GameController::loseLabel)
      .Field("chapterPreviewImage", &GameController::chapterPreviewImage)
      .Field("chapterPopup", &GameController::chapterPopup)
      .Field("VillainUI", &GameController::VillainUI)
      .Field("resetPopup", &GameController::resetPopup)
      .Field("currentChapterIndex", &GameController::currentChapterIndex)
      .Field("currentChapterIndexFake", &GameController::currentChapterIndexFake)
      .Field("currentLevelIndex", &GameController::currentLevelIndex)
      .Field("timerStapBack", &GameController::timerStapBack)
      .Field("floorMeshRenderer1", &GameController::floorMeshRenderer1)
      .Field("floorMeshRenderer2", &GameController::floorMeshRenderer2)
      .Field("tailMeshRendererBg", &GameController::tailMeshRendererBg)
      .Field("tilesVisualContainer", &GameController::tilesVisualContainer)
      .Field("currentTrialObject", &GameController::currentTrialObject)
      // The editor commands, under their menu labels.
      .Method("Load Next Level", &GameController::LoadNextLevelFromInspector)
      .Method("Load Previous Level", &GameController::LoadPreviousLevelFromInspector)
      .Method("Restart Current Level", &GameController::RestartLevelFromInspector)
      .Method("Load Next Chapter", &GameController::LoadNextChapterFromInspector)
      .Method("Load Previous Chapter", &GameController::LoadPreviousChapterFromInspector)
      .Method("Clear All Saves", &GameController::ClearAllSavesFromInspector)
      // The delayed load, and what content may wire to buttons.
      .Method("LoadLevelAfterDelay", static_cast<void (GameController::*)()>(&GameController::LoadLevelAfterDelay))
      .Method("LoadChapter", &GameController::LoadChapter)
      .Method("LoadNextChapter", &GameController::LoadNextChapter)
      .Method("LoadPreviousChapter", &GameController::LoadPreviousChapter)
      .Method("LoadPreviousLevel", &GameController::LoadPreviousLevel)
      .Method("ClearAllSaves", &GameController::ClearAllSaves)
      .Method("OnLevelCompleted", &GameController::OnLevelCompleted)
      .Method("OnLevelFailed", &GameController::OnLevelFailed)
      .Method("LoadNextLevel", &GameController::LoadNextLevel)
      .Method("ShowBonusCards", &GameController::ShowBonusCards)
      .Method("ShowChapterPopup", &GameController::ShowChapterPopup)
      .Method("RestartCurrentLevel", &GameController::RestartCurrentLevel)
      .Method("RestartLevel", &GameController::RestartLevel)
      .Method("TailBgColor", &GameController::TailBgColor)
      .Method("ResetPopupShow", &GameController::ResetPopupShow)
      .Method("ResetPopupHide", &GameController::ResetPopupHide);
}

// Gives the other methods a reference they can use without a null check; a missing catalogue ends
// in an exception that names the field.
LevelConfig& GameController::Catalogue() const {
  if (!levelConfig) throw engine::EditorFault("GameController.levelConfig is not set");
  return *levelConfig;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void GameController::OnCreated() {
  Instance = this;
  engine::Time::targetFrameRate = 120;
  // Content refuses such a catalogue when it loads; one built by code gets the same word here.
  if (levelConfig)
    if (std::string fault = LevelConfig::CheckChapterCount(levelConfig->chapters.size()); !fault.empty())
      Log::Error("GameController: {0}", fault);
}

// Progress is read first because the chapter card shows the indices. No level is loaded here: that
// starts when the player presses play on the card.
void GameController::OnFirstFrame() {
  LoadGameState();
  ShowChapterPopup();
  LockRegistry::Instance->ResetRegistry();
  Coins::Instance->UpdateCoinsText();
}

// ---------------------------------------------------------------------------------------------
// Progress

void GameController::LoadGameState() {
  // A first run has none of these keys and so starts at 0 for all three.
  currentChapterIndex = engine::PreferenceStore::GetInt(kChapterKey, 0);
  currentLevelIndex = engine::PreferenceStore::GetInt(kLevelKey, 0);
  currentChapterIndexFake = engine::PreferenceStore::GetInt(kChapterFakeKey, 0);

  // A save from another catalogue may point past this one: keep what exists, move the rest to a
  // position that does.
  const LevelConfig& config = Catalogue();
  const int chapters = config.ChapterCount();
  // A negative index falls back to chapter 0, one past the end is folded into the repeating range:
  // a saved 10 in a catalogue of 8 becomes 7. The fold is skipped when the catalogue is too small
  // for it, which also leaves 0.
  if (!config.IsValidChapter(currentChapterIndex)) {
    int chapter = 0;
    if (currentChapterIndex >= chapters && chapters >= LevelConfig::kMinChapters)
      chapter = FoldChapterNumber(currentChapterIndex, chapters);
    Log::Warning(
        "Saved chapter index {0} is not in the catalogue of {1} chapters; starting at chapter index {2}, "
        "level index 0",
        currentChapterIndex, chapters, chapter);
    currentChapterIndex = chapter;
    // The saved level belonged to a chapter that is not there, so it says nothing about the
    // chapter chosen instead.
    currentLevelIndex = 0;
  } else {
    const int levels = config.LevelCount(currentChapterIndex);
    // A level past the end moves to the last one, so 12 in a chapter of 10 levels becomes 9. A
    // chapter without levels has no valid index to move to, and the saved value stays.
    if (levels > 0 && (currentLevelIndex < 0 || currentLevelIndex >= levels)) {
      int level = currentLevelIndex < 0 ? 0 : levels - 1;
      Log::Warning("Saved level index {0} is not in chapter index {1} of {2} levels; starting at level index {3}",
                   currentLevelIndex, currentChapterIndex, levels, level);
      currentLevelIndex = level;
    }
  }
  // The counter is checked on its own because it may rightly be larger than the number of
  // chapters. Corrections made in this method stay in memory until the next SaveGameState.
  if (currentChapterIndexFake < 0) {
    Log::Warning("Saved chapter counter {0} is negative; counting from chapter index {1}", currentChapterIndexFake,
                 currentChapterIndex);
    currentChapterIndexFake = currentChapterIndex;
  } else if (currentChapterIndexFake > kMaxChapterCounter) {
    Log::Warning("Saved chapter counter {0} is above {1}; using {1}", currentChapterIndexFake, kMaxChapterCounter);
    currentChapterIndexFake = kMaxChapterCounter;
  }
}

// Writes the three values together, so a stored position always has its matching header number.
// During normal play this happens at the end of a transition, so quitting halfway through one
// resumes at the position saved before it.
void GameController::SaveGameState() {
  engine::PreferenceStore::SetInt(kChapterKey, currentChapterIndex);
  engine::PreferenceStore::SetInt(kLevelKey, currentLevelIndex);
  engine::PreferenceStore::SetInt(kChapterFakeKey, currentChapterIndexFake);
  engine::PreferenceStore::Save();
}

void GameController::AdvanceChapterCounter() {
  if (currentChapterIndexFake < kMaxChapterCounter) currentChapterIndexFake += 1;  // stays at the top
}

void GameController::UpdateUI() {
  UpdateChapterText();
  UpdateLevelText();
  UpdateChapterPreview();
}

void GameController::UpdateChapterText() {
  // Leaves the old text in place when there is no label or the index is outside the catalogue.
  if (!chapterText || !Catalogue().IsValidChapter(currentChapterIndex)) return;
  chapterText->SetText(Catalogue().chapters[static_cast<size_t>(currentChapterIndex)].chapterName);
}

// Both numbers are shown counting from one: counter 8 and level index 2 in a chapter of 10 levels
// read as chapter 9, level 3/10. The chapter number comes from the counter, the level total from
// the real chapter index.
void GameController::UpdateLevelText() {
  if (!levelText) return;
  // Two blanks on each side of the bullet (U+2022).
  levelText->SetText(engine::Format(
      "<color=#545454>CHAPTER</color> <color=#000000>{0}</color>  \xE2\x80\xA2  <color=#545454>Level</color> "
      "<color=#000000>{1}/{2}</color>",
      currentChapterIndexFake + 1, currentLevelIndex + 1, Catalogue().LevelCount(currentChapterIndex)));
}

void GameController::UpdateChapterPreview() {
  if (!chapterPreviewImage || !Catalogue().IsValidChapter(currentChapterIndex)) return;
  chapterPreviewImage->sprite = Catalogue().chapters[static_cast<size_t>(currentChapterIndex)].enemyPreview;
}

void GameController::LoadChapter(int chapterIndex) {
  // Refused before anything is touched, so a bad index leaves the running level and the saved
  // progress as they were.
  if (!Catalogue().IsValidChapter(chapterIndex)) {
    Log::Error("Invalid chapter index: {0}", chapterIndex);
    return;
  }
  currentChapterIndex = chapterIndex;
  currentLevelIndex = 0;
  // The slide-out runs on its own while the lines below continue. The new chapter's first level
  // waits for the play button on the card.
  RemoveCurrentLevel();
  bonusButtonManager->RemoveAllButtons();
  Coins::Instance->HideCoinInformer();
  tileFieldGenerator->ReturnAllTilesToPool();
  UpdateUI();
  SaveGameState();
  ShowChapterPopup();
}

// After the last chapter the index returns to the start of the repeating range while the counter
// goes on. With 8 chapters, index 7 becomes 5, and a counter of 7 becomes 8, shown as chapter 9.
// The level index is 0 by the time ShowBonusCards tests it, so this leads to the cards and not
// straight into a level.
void GameController::LoadNextChapter() {
  currentLevelIndex = 0;
  currentChapterIndex =
      currentChapterIndex + 1 < Catalogue().ChapterCount() ? currentChapterIndex + 1 : LevelConfig::kRepeatFromChapter;
  AdvanceChapterCounter();
  ShowBonusCards();
}

void GameController::LoadPreviousChapter() {
  if (currentChapterIndex - 1 < 0) {
    Log::Info("Already at the first chapter!");
    return;
  }
  currentChapterIndex -= 1;
  currentLevelIndex = 0;
  ShowChapterPopup();
}

// Going back within a chapter uses the same routine as going forward, so a step from level index 1
// to 0 also ends at the bonus cards. From level index 0 the step goes to the previous chapter's
// card, at that chapter's first level.
void GameController::LoadPreviousLevel() {
  if (currentLevelIndex - 1 >= 0) {
    StartRoutine(LoadLevelAfterDelay(currentChapterIndex, currentLevelIndex - 1));
  } else if (currentChapterIndex - 1 < 0) {
    Log::Info("Already at the first level of the first chapter!");
  } else {
    LoadPreviousChapter();
  }
}

void GameController::LoadLevelFromInspector(int chapterIndex, int levelIndex) {
  if (chapterIndex < 0) {
    Log::Error("Invalid chapter index: {0}", chapterIndex);
    return;
  }
  const LevelConfig& config = Catalogue();
  // Has to come before the fold, which divides by the number of repeating chapters.
  if (std::string fault = LevelConfig::CheckChapterCount(config.chapters.size()); !fault.empty()) {
    Log::Error("GameController: {0}", fault);
    return;
  }
  const int chapter = FoldChapterNumber(chapterIndex, config.ChapterCount());
  const int levels = config.LevelCount(chapter);
  // Wraps a level past the end, so 12 in a chapter of 10 levels becomes 2. The test for zero keeps
  // the remainder from dividing by zero.
  if (levels != 0 && levelIndex >= levels) levelIndex %= levels;
  // The header and the difficulty get the number before folding: chapterIndex 10 in a catalogue of
  // 8 loads chapter index 7, but the header shows 11 and the difficulty is chosen for 10.
  currentChapterIndexFake = std::min(chapterIndex, kMaxChapterCounter);
  difficultyManager->ApplySpecificDifficultyLevel(chapterIndex);
  LoadLevel(chapter, levelIndex);
}

// Clears what is stored and also what is held in memory. If the indices kept their values, the
// next SaveGameState would write the old progress back.
void GameController::ClearAllSaves() {
  engine::PreferenceStore::DeleteAll();
  engine::SaveData::DeleteFile();
  engine::PreferenceStore::Save();
  tutorialManager->DeleteAllTutorialSaves();
  bonusButtonManager->RemoveAllButtons();
  bonusButtonManager->bonusAvailabilityManager->ResetSaveData();
  Coins::Instance->ResetCoins();
  difficultyManager->ResetDifficulty();
  tileFieldGenerator->tileClickCounter = 0;
  currentLevelIndex = 0;
  currentChapterIndex = 0;
  currentChapterIndexFake = 0;
  // The three progress keys exist again after this, each holding 0.
  SaveGameState();
  ShowChapterPopup();
}

// The editor menu needs commands without parameters; these forward to the methods used in play, so
// a command goes through the same transitions and saving.
void GameController::LoadNextLevelFromInspector() { LoadNextLevel(true); }
void GameController::LoadPreviousLevelFromInspector() { LoadPreviousLevel(); }
void GameController::RestartLevelFromInspector() { RestartLevel(); }
void GameController::LoadNextChapterFromInspector() { LoadNextChapter(); }
void GameController::LoadPreviousChapterFromInspector() { LoadPreviousChapter(); }
void GameController::ClearAllSavesFromInspector() { ClearAllSaves(); }

// ---------------------------------------------------------------------------------------------
// Level life cycle

void GameController::LoadLevel(int chapterIndex, int levelIndex) {
  // The pair is not checked here. If the catalogue has no data for it, LoadLevelWithTransition
  // finds out after the old template has left, logs an error and stops.
  currentChapterIndex = chapterIndex;
  currentLevelIndex = levelIndex;
  // Never cancelled: two loads within the delay both run, each with the indices current then.
  CallLater("LoadLevelAfterDelay", kLoadDelay);
}

// The timed half of LoadLevel, called by name. The overload with indices comes earlier in the
// flow: it clears the stage, sets the fields and may then lead to LoadLevel and back to this one.
void GameController::LoadLevelAfterDelay() {
  // What the level that ended saved (its coins, the difficulty) is on disk before the next starts.
  engine::StorageWriter::Shared().Flush();
  // Only one transition may run, otherwise two of them would each spawn a template and generate a
  // field. A template that the stopped one had already spawned is in currentTrialObject and is
  // slid out by the next.
  if (transition_ && IsRoutineRunning(transition_)) StopRoutine(transition_);
  // The old template's locks are forgotten before it slides out.
  LockRegistry::Instance->ResetRegistry();
  // Events carry the indices counted from zero, unlike the header and the log lines, which add
  // one.
  engine::Analytics::CustomEvent(engine::Format("Start:Chapter_{0}:Level_{1}", currentChapterIndex, currentLevelIndex));
  transition_ = StartRoutine(LoadLevelWithTransition());
  tileFieldGenerator->tileClickLevelCounter = 0;
  VillainUI->SetActive(true);
}

// Runs over many frames: the old template leaves, the new one slides in, and only then are the
// field, header and save brought up to date. Stopping it at a wait skips all that follows,
// including the save.
engine::Routine GameController::LoadLevelWithTransition() {
  bonusButtonManager->RemoveAllButtons();
  engine::RoutineHandle slideOut = StartRoutine(RemoveCurrentLevelWithAnimation());
  // With no template to remove, the slide-out can be over already, and then there is nothing to
  // wait for.
  if (IsRoutineRunning(slideOut)) co_await engine::WaitRoutine(slideOut);

  // Null when the catalogue has no such level. The routine then ends with an empty stage and saves
  // nothing, so the stored position remains the last one that loaded.
  const LevelConfig::LevelData* data = Catalogue().GetLevelData(currentChapterIndex, currentLevelIndex);
  if (!data) {
    Log::Error("GameController: Failed to load level data for chapter {0}, level {1}", currentChapterIndex + 1,
               currentLevelIndex + 1);
    co_return;
  }
  // The same row is handed to the counters once the template has slid in.
  const DifficultyManager::DifficultyLevel row = difficultyManager->GetCurrentDifficultyLevel();
  // Must come before the spawn: locks in the new template read maxKeys when they start, and would
  // otherwise take the previous level's value.
  ApplyDifficultySettings(row);
  if (!data->TrialPrefab) throw engine::EditorFault("TrialPrefab of the level is not set");
  engine::SceneObject& copy =
      engine::Spawn(*data->TrialPrefab, engine::Vector3(kSpawnX, 0, 0), engine::Quaternion::Identity());
  // Stored before the slide-in is awaited, so that if this routine is stopped during the slide,
  // the next removal still finds the copy.
  currentTrialObject = copy;
  co_await engine::WaitForTween(
      engine::Tweens::MoveX(copy.transform, 0.f, kSlideDuration).WithEase(engine::Ease::OutQuad));

  ChangeBackgroundColors(currentChapterIndex);
  ResetGameState(row);
  UpdateUI();
  // The template is in place and the field is built by now, so the saved position is one that has
  // loaded.
  SaveGameState();
  Coins::Instance->ShowCoinInformer();
  Log::Info("Loaded Chapter: {0}, Level: {1}, Difficulty: {2}", currentChapterIndex + 1, currentLevelIndex + 1,
            row.name);
}

engine::Routine GameController::RemoveCurrentLevelWithAnimation() {
  // Holds on to the object that is leaving, because currentTrialObject may point to another one by
  // the time the tween ends.
  engine::Ref<engine::SceneObject> leaving = currentTrialObject;
  if (!leaving) co_return;
  co_await engine::WaitForTween(
      engine::Tweens::MoveX(leaving->transform, kSlideOutX, kSlideDuration).WithEase(engine::Ease::InQuad));
  // Two slide-outs can overlap on the same template, for example when another navigation call
  // comes during the first. Whichever ends later finds the object gone and skips the destroy.
  if (engine::SceneObject* o = leaving.Get()) o->GetScene()->Destroy(*o);
  // When a newer template took its place meanwhile, that one stays current.
  if (currentTrialObject.Identity() == leaving.Identity()) currentTrialObject.Reset();
}

// Does not wait for the slide-out, so the tiles go back to the pool while the template is still
// moving. Callers that need an empty stage start the routine themselves and wait for it.
void GameController::RemoveCurrentLevel() {
  if (currentTrialObject) StartRoutine(RemoveCurrentLevelWithAnimation());
  tileFieldGenerator->ReturnAllTilesToPool();
}

void GameController::ApplyDifficultySettings(const DifficultyManager::DifficultyLevel& row) {
  maxKeys = row.maxKeys;
  patienceManager->InitializePatience(static_cast<float>(row.patience));
}

void GameController::ChangeBackgroundColors(int chapterIndex) {
  // Both floors change or neither does. Each tween starts from the colour its floor has at that
  // moment, so no jump shows when the previous chapter's colour was different.
  if (!floorMeshRenderer1 || !floorMeshRenderer2) return;
  if (!Catalogue().IsValidChapter(chapterIndex)) return;
  const LevelConfig::ChapterData& chapter = Catalogue().chapters[static_cast<size_t>(chapterIndex)];
  auto tweenFloor = [](engine::MeshRenderer& floor, const engine::Color& target) {
    engine::Material* m = floor.GetMaterial(0);
    if (!m) return;
    // The renderer keeps its own copy alive while it lives, and the tween dies with the renderer.
    engine::Tweens::To(
        floor, [m] { return m->GetColor(); }, [m](engine::Color c) { m->SetColor(c); }, target, kFloorColorDuration);
  };
  tweenFloor(*floorMeshRenderer1, chapter.backgroundColor1);
  tweenFloor(*floorMeshRenderer2, chapter.backgroundColor2);
}

void GameController::ResetGameState(const DifficultyManager::DifficultyLevel& row) {
  tileFieldGenerator->GenerateField();
  humanManager->Initialize(row.humansToSave, row.maxDeathsAllowed);
  // Undoes the lock that OnLevelCompleted and OnLevelFailed put on the bonus row; until this point
  // of the transition the bonuses cannot be used.
  bonusButtonManager->SetRowInteractable(true);
}

// Once a level is decided its bonuses rest: nothing is paid for on a room or a field that is over.
void GameController::OnLevelCompleted() {
  bonusButtonManager->SetRowInteractable(false);
  difficultyManager->IncreaseDifficulty();
  LoadNextLevel(true);
}

void GameController::LoadNextLevel(bool showLevelUp) {
  int nextLevel = currentLevelIndex + 1;
  int nextChapter = currentChapterIndex;
  // In a chapter of 10 levels, index 9 gives 10, which is not below the count, so play moves to
  // level 0 of the next chapter, or of the first repeating chapter after the last one. The header
  // counter rises at once, while the indices change later.
  if (nextLevel >= Catalogue().LevelCount(currentChapterIndex)) {
    AdvanceChapterCounter();
    nextChapter = currentChapterIndex + 1 < Catalogue().ChapterCount() ? currentChapterIndex + 1
                                                                       : LevelConfig::kRepeatFromChapter;
    nextLevel = 0;
  }
  if (showLevelUp) {
    levelUpLabel->SetActive(true);
    difficultyManager->IncreaseDifficulty();
  }
  // The new pair travels as arguments because the fields must go on naming the old level until its
  // template has left.
  StartRoutine(LoadLevelAfterDelay(nextChapter, nextLevel));
}

engine::Routine GameController::LoadLevelAfterDelay(int chapterIndex, int levelIndex) {
  engine::RoutineHandle slideOut = StartRoutine(RemoveCurrentLevelWithAnimation());
  if (IsRoutineRunning(slideOut)) co_await engine::WaitRoutine(slideOut);
  // From here on the fields name the new level. ShowBonusCards reads them to choose between the
  // cards and a direct load.
  currentChapterIndex = chapterIndex;
  currentLevelIndex = levelIndex;
  ShowBonusCards();
}

void GameController::ShowBonusCards() {
  RemoveCurrentLevel();
  bonusButtonManager->RemoveAllButtons();
  Coins::Instance->HideCoinInformer();
  tileFieldGenerator->ReturnAllTilesToPool();
  // Cards are offered only at the start of a chapter. Any other level goes on to LoadLevel, while
  // at level 0 this method stops at the card screen and does not start the level itself.
  if (currentLevelIndex != 0) {
    LoadLevel(currentChapterIndex, currentLevelIndex);
    return;
  }
  cardComponent->ShowCards();
  TailBgColor(kCardBackdropAlpha);
  VillainUI->SetActive(false);
  humanManager->HideIndicators();
}

void GameController::OnLevelFailed() {
  bonusButtonManager->SetRowInteractable(false);
  engine::Analytics::CustomEvent(engine::Format("Fail:Chapter_{0}:Level_{1}", currentChapterIndex, currentLevelIndex));
  // Takes effect on the retry, because the transition asks for the current difficulty row only
  // after the label and the load delay.
  difficultyManager->DecreaseDifficulty();
  loseLabel->SetActive(true);
  StartRoutine(RestartCurrentLevelWithDelay());
}

engine::Routine GameController::RestartCurrentLevelWithDelay() {
  co_await engine::WaitSeconds(kLoseLabelSeconds);
  loseLabel->SetActive(false);
  // Uses the indices as they are when the label goes, which after a plain failure is the same
  // level again.
  LoadLevel(currentChapterIndex, currentLevelIndex);
}

// Leaves the old template standing through the load delay and lets the transition slide it out.
// RestartLevel slides it out first and starts the delay afterwards.
void GameController::RestartCurrentLevel() { LoadLevel(currentChapterIndex, currentLevelIndex); }

void GameController::RestartLevel() { StartRoutine(RestartLevelWithDelay()); }

engine::Routine GameController::RestartLevelWithDelay() {
  engine::RoutineHandle slideOut = StartRoutine(RemoveCurrentLevelWithAnimation());
  if (IsRoutineRunning(slideOut)) co_await engine::WaitRoutine(slideOut);
  LoadLevel(currentChapterIndex, currentLevelIndex);
}

void GameController::ShowChapterPopup() {
  Coins::Instance->HideCoinInformer();
  if (Catalogue().IsValidChapter(currentChapterIndex)) {
    // Play loads the indices as they are when it is pressed.
    engine::Ref<GameController> self(this);
    // The callback holds a reference that can turn empty, so pressing play after this component is
    // gone does nothing.
    chapterPopup->Show(currentChapterIndex, currentLevelIndex,
                       Catalogue().chapters[static_cast<size_t>(currentChapterIndex)], [self] {
                         if (GameController* c = self.Get()) c->LoadLevel(c->currentChapterIndex, c->currentLevelIndex);
                       });
  } else {
    Log::Error("Invalid chapter index: {0}", currentChapterIndex);
  }
  // The lines from here on also run for an invalid index, so the field and the level panels are
  // put away even when no card appears.
  tileFieldGenerator->ReturnAllTilesToPool();
  TailBgColor(kCardBackdropAlpha);
  VillainUI->SetActive(false);
  humanManager->HideIndicators();
}

void GameController::TailBgColor(float targetAlpha) {
  // Two fades at once would write different alphas to the same material in each frame, so the
  // newer one replaces the older.
  if (fade_ && IsRoutineRunning(fade_)) StopRoutine(fade_);
  fade_ = StartRoutine(FadeRoutine(targetAlpha));
}

engine::Routine GameController::FadeRoutine(float targetAlpha) {
  engine::Ref<engine::MeshRenderer> backdrop = tailMeshRendererBg;
  engine::Material* m = backdrop->GetMaterial(0);
  if (!m) co_return;
  // Starting from the present alpha lets a fade that replaces another continue without a jump.
  const engine::Color start = m->GetColor();
  float elapsed = 0.f;
  while (elapsed < kFadeDuration) {
    elapsed += engine::Time::deltaTime;
    // Only the alpha moves, in a straight line: from 0 to 0.6, the value after 0.15 s of the 0.3 s
    // is 0.3. The clamp keeps a long last frame from going past the target.
    m->SetColor({start.r, start.g, start.b,
                 start.a + (targetAlpha - start.a) * engine::Mathf::Clamp01(elapsed / kFadeDuration)});
    co_await engine::NextFrame();
    // The material is the renderer's own copy and goes with it.
    if (!backdrop) co_return;
    // Fetched again after each frame, since the renderer's material may have changed or gone
    // during the wait.
    m = backdrop->GetMaterial(0);
    if (!m) co_return;
  }
  // Sets the exact target, which the sum in the loop can miss by a rounding error.
  engine::Color end = m->GetColor();
  end.a = targetAlpha;
  m->SetColor(end);
}

void GameController::ResetPopupShow() {
  engine::SceneObject& popup = *resetPopup;
  popup.SetActive(true);
  // The small scale is set before the tween, so each opening grows from 0.2 whatever size the
  // popup was left at. OutBack goes slightly past full size before it settles.
  popup.transform.SetLocalScale(engine::Vector3(kResetPopupSmall, kResetPopupSmall, kResetPopupSmall));
  engine::Tweens::Scale(popup.transform, engine::Vector3(1, 1, 1), kResetPopupDuration).WithEase(engine::Ease::OutBack);
}

void GameController::ResetPopupHide() {
  engine::Ref<engine::SceneObject> popup = resetPopup;
  engine::Tweens::Scale(popup->transform, engine::Vector3(kResetPopupSmall, kResetPopupSmall, kResetPopupSmall),
                        kResetPopupDuration)
      .WithEase(engine::Ease::InBack)
      .OnComplete([popup] {
        // The popup stays active until it has shrunk, or the animation would not be seen. It may
        // be destroyed in the meantime, hence the check.
        if (engine::SceneObject* o = popup.Get()) o->SetActive(false);
      });
}

// ---------------------------------------------------------------------------------------------
// Dump

void GameController::DumpState(nlohmann::json& out) const {
  out["currentChapterIndex"] = currentChapterIndex;
  out["currentLevelIndex"] = currentLevelIndex;
  out["currentChapterIndexFake"] = currentChapterIndexFake;
  out["maxKeys"] = maxKeys;
  if (const DifficultyManager* d = difficultyManager.Get()) {
    out["difficultyIndex"] = d->globalDifficultyLevel;
    // Without rows there is no current one to describe, so the key is left out.
    if (!d->Rows().empty())
      out["difficultyRow"] =
          engine::FieldTraits<DifficultyManager::DifficultyLevel>::Dump(d->GetCurrentDifficultyLevel());
  }
  const engine::UiLabel* chapter = chapterText.Get();
  const engine::UiLabel* level = levelText.Get();
  // A missing label is written as null, which keeps it apart from a label whose text is empty.
  out["chapterText"] = chapter ? nlohmann::json(chapter->text) : nlohmann::json(nullptr);
  out["levelText"] = level ? nlohmann::json(level->text) : nlohmann::json(nullptr);

  // Counts a screen as up only if its parents are active too; an unset reference counts as not up.
  auto up = [](const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveInHierarchy(); };
  const ChapterPopup* card = chapterPopup.Get();
  const VillainsProgress* villains = GetScene()->FindObjectByType<VillainsProgress>(true);
  out["screens"] = {
      {"chapterCard", card && up(card->chapterPopupObject)},
      {"villainsList", villains && up(villains->villainsProgressPopup)},
      {"villainPanel", up(VillainUI)},
      {"levelUpLabel", up(levelUpLabel)},
      {"loseLabel", up(loseLabel)},
  };
  const engine::SceneObject* trial = currentTrialObject.Get();
  // Null when no template is on stage, as on the chapter card or between two levels.
  out["levelTemplate"] = trial ? nlohmann::json(trial->name) : nlohmann::json(nullptr);
}

}  // namespace game

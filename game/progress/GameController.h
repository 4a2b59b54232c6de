#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/LevelConfig.h"

namespace engine {
class MeshRenderer;
class SceneObject;
class UiImage;
class UiLabel;
}  // namespace engine

namespace game {

class BonusButtonManager;
class CardComponent;
class ChapterPopup;
class HumanManager;
class PatienceManager;
class TileFieldGenerator;
class TimerLinkManager;
class TutorialManager;

// The hub of the level flow: the player's progress through chapters and levels and its saving,
// the header texts, loading a level with the sliding template transition, the win and loss paths,
// the chapter card and the editor commands. Everything else reaches the managers through Instance.
class GameController : public engine::Component {
 public:
  // Set at creation, so every other component may use it from its own first frame on.
  static engine::Ref<GameController> Instance;

  LevelConfig* levelConfig = nullptr;
  engine::Ref<DifficultyManager> difficultyManager;
  engine::Ref<BonusButtonManager> bonusButtonManager;
  engine::Ref<TileFieldGenerator> tileFieldGenerator;
  engine::Ref<PatienceManager> patienceManager;
  engine::Ref<TimerLinkManager> timerLinkManager;
  engine::Ref<HumanManager> humanManager;
  engine::Ref<CardComponent> cardComponent;
  engine::Ref<TutorialManager> tutorialManager;
  engine::Ref<engine::UiLabel> chapterText;
  engine::Ref<engine::UiLabel> levelText;
  engine::Ref<engine::SceneObject> levelUpLabel;
  engine::Ref<engine::SceneObject> loseLabel;
  engine::Ref<engine::UiImage> chapterPreviewImage;
  engine::Ref<ChapterPopup> chapterPopup;
  engine::Ref<engine::SceneObject> VillainUI;
  engine::Ref<engine::SceneObject> resetPopup;
  int currentChapterIndex = 0;      // selects the level data; repeats from 5 after the last chapter
  int currentChapterIndexFake = 0;  // the chapter number in the header, minus one; keeps counting
  int currentLevelIndex = 0;
  int timerStapBack = 2;  // steps one timer-back bonus turns a room's hazard back
  engine::Ref<engine::MeshRenderer> floorMeshRenderer1;
  engine::Ref<engine::MeshRenderer> floorMeshRenderer2;
  engine::Ref<engine::MeshRenderer> tailMeshRendererBg;
  engine::Ref<engine::SceneObject> tilesVisualContainer;
  int maxKeys = 0;  // the current row's maxKeys; every lock reads it when it starts
  engine::Ref<engine::SceneObject> currentTrialObject;

  // Progress and navigation.
  void LoadChapter(int chapterIndex);
  void LoadNextChapter();
  void LoadPreviousChapter();
  void LoadPreviousLevel();
  // Loads by display counter (the header's chapter number minus one), folded into the catalogue.
  void LoadLevelFromInspector(int chapterIndex, int levelIndex);
  void ClearAllSaves();

  // The editor commands.
  void LoadNextLevelFromInspector();
  void LoadPreviousLevelFromInspector();
  void RestartLevelFromInspector();
  void LoadNextChapterFromInspector();
  void LoadPreviousChapterFromInspector();
  void ClearAllSavesFromInspector();

  // Level life cycle.
  void LoadLevel(int chapterIndex, int levelIndex);
  void OnLevelCompleted();
  void OnLevelFailed();
  void LoadNextLevel(bool showLevelUp);
  void ShowBonusCards();
  void ShowChapterPopup();
  void RestartCurrentLevel();
  void RestartLevel();
  void TailBgColor(float targetAlpha);
  void ResetPopupShow();
  void ResetPopupHide();

  void OnCreated() override;
  void OnFirstFrame() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<GameController>& b);

 private:
  LevelConfig& Catalogue() const;
  void LoadGameState();
  void SaveGameState();
  // One chapter further on the header's counter, which stops at the top instead of wrapping.
  void AdvanceChapterCounter();
  void UpdateUI();
  void UpdateChapterText();
  void UpdateLevelText();
  void UpdateChapterPreview();

  // Runs by name 0.5 s after LoadLevel.
  void LoadLevelAfterDelay();
  engine::Routine LoadLevelWithTransition();
  engine::Routine RemoveCurrentLevelWithAnimation();
  engine::Routine LoadLevelAfterDelay(int chapterIndex, int levelIndex);
  engine::Routine RestartCurrentLevelWithDelay();
  engine::Routine RestartLevelWithDelay();
  engine::Routine FadeRoutine(float targetAlpha);
  void RemoveCurrentLevel();
  void ApplyDifficultySettings(const DifficultyManager::DifficultyLevel& row);
  void ChangeBackgroundColors(int chapterIndex);
  void ResetGameState(const DifficultyManager::DifficultyLevel& row);

  engine::RoutineHandle transition_;
  engine::RoutineHandle fade_;
};

}  // namespace game

#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/timing/Routine.h"
#include "game/rescue/ClickTimer.h"

namespace engine {
class MeshRenderer;
class ParticleBurst;
class SceneObject;
class Template;
class UiImage;
class UiLabel;
}  // namespace engine

namespace game {

class AutoMatchGridManager;
class AutoTile;
class DifficultyManager;

// The rectangle gas room: figures wander between random points of a floor rectangle while every
// press on the auto-match grid fills the gas timer by one step; a full timer kills every figure,
// the gas plays and 2 s later fresh figures come. At most a difficulty-dependent number of
// figures at once, never more than the level still needs to save. It takes its presses only from
// a grid it is given (SetGridManager, or the command "Connect Auto-Match Grid"); without one it
// stays inert: no figures, an empty timer, nothing each frame.
class TimeRoom : public engine::Component {
 public:
  struct MovingObject {
    engine::Ref<engine::SceneObject> gameObject;
    engine::Vector3 targetPosition;
  };

  static constexpr float kStartDelay = 1.f;
  static constexpr float kRestartDelay = 2.f;
  static constexpr float kArrivalDistance = 0.1f;
  static constexpr int kStepsBack = 2;  // whatever the hub's timerStapBack holds
  static constexpr const char* kRunState = "run";

  float minX = 0.f, maxX = 0.f, minZ = 0.f, maxZ = 0.f;  // world coordinates, height 0
  float moveSpeed = 2.f;
  float rotationSpeed = 5.f;
  engine::Vector3 objectForward{0.f, 0.f, 1.f};
  int maxObjectCount = 5;
  float initialTime = 100.f;
  engine::Ref<engine::UiImage> timerImage;
  engine::Ref<engine::UiImage> timerImageFake;  // shows the target
  engine::Ref<engine::UiLabel> timerText;
  engine::Ref<engine::MeshRenderer> floorMeshRenderer;
  engine::Color gizmoColor{1.f, 0.92156863f, 0.015686275f, 1.f};
  bool drawGizmos = true;
  engine::Template* stickmanPrefab = nullptr;
  std::vector<MovingObject> movingObjects;  // in spawn order
  float timer = 0.f;
  float targetTimerValue = 0.f;
  engine::RoutineHandle timerCoroutine;
  engine::Ref<AutoMatchGridManager> gridManager;  // never editor-set
  engine::Ref<DifficultyManager> difficultyManager;
  int minTimerFillAmount = 1;
  int maxTimerFillAmount = 10;
  float minMaxObjectCount = 2.f;
  float maxMaxObjectCount = 5.f;
  float minMoveSpeed = 1.f;
  float maxMoveSpeed = 3.f;
  int timerFillAmount = 0;
  bool killAll = true;
  std::vector<engine::Ref<engine::ParticleBurst>> gazFx;
  int requiredHumansToSave = 0;

  TimeRoom();

  // A press on the grid: the target rises by one step.
  void OnTileClicked(AutoTile* clickedTile);
  void SpawnInitialObjects();
  // Every figure's removal callback: off the list and destroyed.
  void RemoveObject(engine::SceneObject& obj);
  void StepBack();
  // Hands the room a grid. After the room's first frame this finishes the set-up it skipped.
  void SetGridManager(AutoMatchGridManager* grid);
  // The same with the scene's grid (an editor command).
  void ConnectSceneGrid();
  bool IsInert() const { return !setUp_; }

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemoved() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<TimeRoom>& b);

 private:
  void FinishSetUp();
  void ApplyDifficultySettings();
  // False when it made no figure; the attempts after it in the same pass would make none either.
  bool SpawnRandomObject();
  engine::Vector3 RandomPoint() const;
  void MoveObjects();
  void Release();
  void KillEveryone();
  void UpdateTimerDisplay();

  bool firstFrameDone_ = false;
  bool setUp_ = false;
  int lastEnoughCount_ = -1;  // the count the "enough figures" line was written for
  bool reportedNoTemplate_ = false;
  ClickTimer timer_;
};

}  // namespace game

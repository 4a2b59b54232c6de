#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"
#include "game/field/TileCell.h"
#include "game/rescue/ClickTimer.h"

namespace engine {
class MeshRenderer;
class ParticleBurst;
class SceneObject;
class SplinePath;
class Template;
class UiImage;
class UiLabel;
}  // namespace engine

namespace game {

class DifficultyManager;
class TileFieldGenerator;

// The gas room on paths: humans walk round the room's splines, as many as the level still needs
// (a killed one is replaced on the next frame, a saved one is not), while every field click fills
// the gas timer by one step on the rooms' click-filled timer. Full, the gas kills everyone, the
// room stands still for 2 s and fills up again with the timer empty. A time back turns the timer
// back by timerStapBack steps and plays the timer links' "Back".
class TimeRoomSpline : public engine::Component {
 public:
  static constexpr float kFirstSpawnDelay = 1.f;
  static constexpr float kRefillDelay = 2.f;
  // Bounds the gap search, which takes 10 tries per place a path has room for; content is held to
  // it when it loads, and a count set by code is brought to it on the first frame.
  static constexpr int kMaxObjectsPerSpline = 1000;
  static constexpr int kMaxSplines = 16;  // paths, and gas effects

  struct MovingObject {
    engine::Ref<engine::SceneObject> gameObject;
    float distanceAlongSpline = 0.f;  // 0 up to the path's length, in the path's own units
  };
  struct SplineInfo {
    engine::Ref<engine::SplinePath> splineContainer;  // its first path
    float moveSpeed = 2.f;
    bool reverseDirection = false;
    std::vector<MovingObject> objects;  // in spawn order
    static void Describe(engine::ClassBuilder<SplineInfo>& b);
  };

  TimeRoomSpline();

  std::vector<SplineInfo> splines;
  engine::Template* stickmanPrefab = nullptr;
  int objectsPerSpline = 5;
  float initialTime = 100.f;  // the timer's capacity
  engine::Ref<engine::UiImage> timerImage;
  engine::Ref<engine::UiImage> timerImageFake;  // the target
  engine::Ref<engine::UiLabel> timerText;
  int movesUntilGameOver = 0;
  int minTimerFillAmount = 1;
  int maxTimerFillAmount = 10;
  float minMoveSpeed = 1.f;
  float maxMoveSpeed = 3.f;
  float timer = 0.f;
  float targetTimerValue = 0.f;
  engine::RoutineHandle timerCoroutine;
  engine::Ref<TileFieldGenerator> tileFieldGenerator;
  engine::Ref<DifficultyManager> difficultyManager;
  int timerFillAmount = 0;
  bool killAll = true;  // nobody moves or is replaced while set
  int requiredHumansToSave = 0;
  std::vector<engine::Ref<engine::ParticleBurst>> gazFx;
  engine::Ref<engine::MeshRenderer> floorMeshRenderer;

  void OnTileClicked(int x, int y, const std::vector<TileCell>& cells);
  void SpawnInitialObjects();
  void RemoveObject(engine::SceneObject& obj);
  void StepBack();
  bool IsFilling() const { return timer_.IsFilling(); }
  int HumanCount() const;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemoved() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<TimeRoomSpline>& b);

 private:
  void ApplyDifficultySettings();
  void UpdateMovesLeft();
  void UpdateDisplay();
  void UpdatePreview();
  void ReleaseGas();
  void KillAllObjects();
  // False when the path has no place left (or cannot take a human at all); nothing changes then.
  bool SpawnNewObject(SplineInfo& path);
  void MoveObjects();
  void CheckAndSpawnObjects();
  void ShareHubFloor();

  ClickTimer timer_;
};

}  // namespace game

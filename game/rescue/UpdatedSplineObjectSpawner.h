#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/anim/Curve.h"
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"
#include "game/field/TileCell.h"

namespace engine {
class Material;
class MeshRenderer;
class SceneObject;
class SplinePath;
class Template;
}  // namespace engine

namespace game {

class DifficultyManager;
class TileConfig;
class TileFieldGenerator;

// The conveyor room: a belt carries figures with their locks from its start towards its end, and
// moves only when the player acts: every field click pushes everything on it forward (further at
// higher difficulty) over `moveDuration`, scrolling the belt's texture; a time back pushes it back
// by timerStapBack pushes. New objects enter after enough belt travel, or when the belt is empty,
// while the level still needs humans. Whatever leaves the belt at either end is removed uncounted.
class UpdatedSplineObjectSpawner : public engine::Component {
 public:
  struct MovingObject {
    engine::Ref<engine::SceneObject> gameObject;
    float progress = 0.f;  // 0 at the belt's start, 1 at its end; every started push included
  };

  engine::Ref<engine::SplinePath> spline;
  TileConfig* tileConfig = nullptr;  // must be set for the room to become ready
  engine::Template* LockGameObject = nullptr;  // a figure with its lock; its root carries the Stickman
  float moveDistance = 1.f;  // world units along the belt per click
  float moveDuration = 0.5f;
  float spawnInterval = 2.f;  // belt travel between two entries
  engine::Curve movementCurve = engine::Curve::EaseInOut();
  engine::Ref<engine::MeshRenderer> meshRenderer;  // the belt surface whose texture scrolls
  float textureOffsetMultiplier = 1.f;
  engine::Ref<DifficultyManager> difficultyManager;
  float minMoveDistance = 0.5f;
  float maxMoveDistance = 2.f;
  float minSpawnInterval = 0.5f;  // at the hardest difficulty
  float maxSpawnInterval = 3.f;   // at the easiest
  std::vector<MovingObject> movingObjects;  // in entry order
  float splineLength = 0.f;
  bool isInitialized = false;
  engine::Ref<TileFieldGenerator> tileFieldGenerator;
  float distanceSinceLastSpawn = 0.f;
  int initialObjectCount = 3;
  float initialSpawnDuration = 1.f;

  void OnTileClicked(int x, int y, const std::vector<TileCell>& cells);
  void StepBack();
  void RemoveObject(engine::SceneObject& obj);
  bool IsSpreading() const { return spreading_; }
  int RunningPushes() const { return runningPushes_; }

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemoved() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<UpdatedSplineObjectSpawner>& b);

 private:
  bool CheckReadiness();
  void ApplyDifficultySettings();
  engine::Routine SpawnInitialObjects();
  engine::Routine SpreadObjects(std::vector<MovingObject> spawned, float startOffset, float totalOffset);
  // A length to place objects along and to push them by: above 0 and finite.
  bool HasLength() const;
  // The first objects at `fraction` of their final spacing.
  void SpreadStep(std::vector<MovingObject>& spawned, float fraction);
  void Push(float amount);
  engine::Routine MoveObjectsSync(float amount);
  void CheckAndSpawnStickman();
  void SpawnStickman();
  engine::SceneObject& CreateObject();
  void PlaceObject(engine::SceneObject& object, float progress);
  // Takes the entry of an object that is gone off the belt.
  void DropEntry(const MovingObject& gone);
  engine::Material* BeltMaterial();
  float BeltOffset();
  void SetBeltOffset(float offset);

  bool spreading_ = false;
  std::vector<float> heldPushes_;  // pushes asked for while the first objects spread out
  int runningPushes_ = 0;
};

}  // namespace game

/*
 * Carries objects along a spline by a progress value, where a push changes the stored progress at
 * once and a routine then animates the objects towards it. Clicks and step backs both go through
 * Push, which starts one routine per push, so several can overlap. At start-up a separate routine
 * spreads the first objects out, and pushes asked for meanwhile are held until it ends. Each
 * finished push removes what has left the belt and then checks whether a new object should enter,
 * as does the removal of a single object.
 */
#include "game/rescue/UpdatedSplineObjectSpawner.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/SplinePath.h"
#include "game/field/TileConfig.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/GameController.h"
#include "game/rescue/HumanManager.h"
#include "game/rescue/Stickman.h"

namespace game {

void UpdatedSplineObjectSpawner::Describe(engine::ClassBuilder<UpdatedSplineObjectSpawner>& b) {
  // moveDistance and spawnInterval can be set here, but ApplyDifficultySettings replaces both
  // whenever it finds a difficulty manager.
  b.Name("UpdatedSplineObjectSpawner")
      .Field("spline", &UpdatedSplineObjectSpawner::spline)
      .Field("tileConfig", &UpdatedSplineObjectSpawner::tileConfig)
      .Field("LockGameObject", &UpdatedSplineObjectSpawner::LockGameObject)
      .Field("moveDistance", &UpdatedSplineObjectSpawner::moveDistance)
      .Field("moveDuration", &UpdatedSplineObjectSpawner::moveDuration)
      .Field("spawnInterval", &UpdatedSplineObjectSpawner::spawnInterval)
      .Field("movementCurve", &UpdatedSplineObjectSpawner::movementCurve)
      .Field("meshRenderer", &UpdatedSplineObjectSpawner::meshRenderer)
      .Field("textureOffsetMultiplier", &UpdatedSplineObjectSpawner::textureOffsetMultiplier)
      .Field("minMoveDistance", &UpdatedSplineObjectSpawner::minMoveDistance)
      .Field("maxMoveDistance", &UpdatedSplineObjectSpawner::maxMoveDistance)
      .Field("minSpawnInterval", &UpdatedSplineObjectSpawner::minSpawnInterval)
      .Field("maxSpawnInterval", &UpdatedSplineObjectSpawner::maxSpawnInterval)
      .Field("initialSpawnDuration", &UpdatedSplineObjectSpawner::initialSpawnDuration)
      .Method("StepBack", &UpdatedSplineObjectSpawner::StepBack);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void UpdatedSplineObjectSpawner::OnFirstFrame() {
  CheckReadiness();
  tileFieldGenerator = GameController::Instance->tileFieldGenerator;
  // Subscribed even when the room is not ready yet; Push ignores clicks until it is.
  if (TileFieldGenerator* f = tileFieldGenerator.Get())
    f->OnTileClicked.Subscribe(this, &UpdatedSplineObjectSpawner::OnTileClicked);
  if (!isInitialized) return;
  ApplyDifficultySettings();
  StartRoutine(SpawnInitialObjects());
}

void UpdatedSplineObjectSpawner::OnFrame() {
  if (!isInitialized) CheckReadiness();
}

void UpdatedSplineObjectSpawner::OnRemoved() {
  if (TileFieldGenerator* f = tileFieldGenerator.Get())
    f->OnTileClicked.Unsubscribe(this, &UpdatedSplineObjectSpawner::OnTileClicked);
}

bool UpdatedSplineObjectSpawner::CheckReadiness() {
  if (!spline || !tileConfig) return false;
  // Measured once, when the room becomes ready. Progress values are fractions of this length, so a
  // spline that changed later would put distances and progress out of step.
  splineLength = spline->TotalWorldLength();
  isInitialized = true;
  engine::Log::Info("UpdatedSplineObjectSpawner initialized successfully.");
  return true;
}

void UpdatedSplineObjectSpawner::ApplyDifficultySettings() {
  const GameController* hub = GameController::Instance.Get();
  difficultyManager = hub ? hub->difficultyManager : engine::Ref<DifficultyManager>();
  const DifficultyManager* dm = difficultyManager.Get();
  // Without a manager both values stay as they were set on the component.
  if (!dm) {
    engine::Log::Error("DifficultyManager not found.");
    return;
  }
  // The two ranges run in opposite directions: harder means longer pushes and closer entries. With
  // the default limits and t = 0.5, moveDistance is 0.5 + 0.5 * 1.5 = 1.25 and spawnInterval is 3
  // + 0.5 * (0.5 - 3) = 1.75.
  const float t = dm->DifficultyFraction();
  moveDistance = minMoveDistance + t * (maxMoveDistance - minMoveDistance);
  spawnInterval = maxSpawnInterval + t * (minSpawnInterval - maxSpawnInterval);
  engine::Log::Info("Difficulty settings applied: moveDistance={0}, spawnInterval={1}", moveDistance, spawnInterval);
}

// ---------------------------------------------------------------------------------------------
// The first objects

engine::Routine UpdatedSplineObjectSpawner::SpawnInitialObjects() {
  // Raised before anything is created, so that no push can start while the spread is writing
  // progress values.
  spreading_ = true;
  const float startOffset = BeltOffset();
  engine::Log::Info("Attempting to spawn {0} initial objects", initialObjectCount);
  std::vector<MovingObject> spawned;
  float totalOffset = 0.f;
  float along = 0.f;
  // `along` is where the object will stand after the spread. With a length of 5 and an interval of
  // 3 the places are 0, 3 and 6; the third gives 6 / 5 = 1.2, past the end, so two objects are
  // made.
  for (int k = 0; k < initialObjectCount; ++k, along += spawnInterval) {
    // Also refuses a belt without length, and a spacing that is no number.
    if (!HasLength() || !(along / splineLength < 1.f)) {
      engine::Log::Warning("Cannot spawn all {0} objects. Spline too short.", initialObjectCount);
      break;
    }
    engine::SceneObject& copy = CreateObject();
    spawned.push_back({engine::Ref<engine::SceneObject>(copy), 0.f});
    movingObjects.push_back(spawned.back());
    engine::Log::Info("Spawned object {0} at initial position", k + 1);
    totalOffset += spawnInterval / splineLength * textureOffsetMultiplier;
  }
  engine::Log::Info("Total objects spawned: {0}", static_cast<int>(spawned.size()));
  const engine::RoutineHandle spread = StartRoutine(SpreadObjects(std::move(spawned), startOffset, totalOffset));
  // The wait is skipped when the spread is already over, as it can be with a duration of 0 or
  // less, where that routine has no await to stop at.
  if (IsRoutineRunning(spread)) co_await engine::WaitRoutine(spread);
  spreading_ = false;
  engine::Log::Info("Final object count after smooth move: {0}", static_cast<int>(movingObjects.size()));
  // Comes after spreading_ is cleared and before the held pushes, so the entry check sees the
  // objects at their final spacing.
  CheckAndSpawnStickman();
  // What the player pushed meanwhile moves the belt now, from where the spread left it.
  const std::vector<float> held = std::move(heldPushes_);
  // A moved-from vector is left in an unspecified state, so it is emptied explicitly.
  heldPushes_.clear();
  // These start back to back without waiting for each other; each one begins from the progress
  // that the one before has already stored.
  for (float amount : held) Push(amount);
}

engine::Routine UpdatedSplineObjectSpawner::SpreadObjects(std::vector<MovingObject> spawned, float startOffset,
                                                          float totalOffset) {
  // Linear over the duration; a duration of 0 or less places them at once.
  const float duration = initialSpawnDuration;
  for (float elapsed = 0.f; elapsed < duration; elapsed += engine::Time::deltaTime) {
    const float f = engine::Mathf::Clamp01(elapsed / duration);
    SpreadStep(spawned, f);
    SetBeltOffset(startOffset + f * totalOffset);
    co_await engine::NextFrame();
  }
  // The loop ends before the fraction reaches 1, so this last step puts the objects at their exact
  // places.
  SpreadStep(spawned, 1.f);
  SetBeltOffset(startOffset + totalOffset);
}

void UpdatedSplineObjectSpawner::SpreadStep(std::vector<MovingObject>& spawned, float fraction) {
  // Walked from the back so that an erase does not shift entries still to be visited. Objects
  // after an erased one move down an index and, from the next step on, head for a place one
  // interval nearer the start.
  for (int k = static_cast<int>(spawned.size()) - 1; k >= 0; --k) {
    MovingObject& m = spawned[static_cast<size_t>(k)];
    if (!m.gameObject) {
      DropEntry(m);
      spawned.erase(spawned.begin() + k);
      continue;
    }
    // With an interval of 2, a length of 10 and half the time gone, the object at k = 2 stands at
    // 2 * 2 / 10 * 0.5 = 0.2.
    const float progress = spawnInterval * static_cast<float>(k) / splineLength * fraction;
    // `spawned` holds copies of the entries, so the progress has to be written to the belt's own
    // list as well.
    for (MovingObject& entry : movingObjects)
      if (entry.gameObject == m.gameObject) entry.progress = progress;
    PlaceObject(*m.gameObject, progress);
  }
}

// ---------------------------------------------------------------------------------------------
// Pushes

bool UpdatedSplineObjectSpawner::HasLength() const { return splineLength > 0.f && std::isfinite(splineLength); }

void UpdatedSplineObjectSpawner::OnTileClicked(int, int, const std::vector<TileCell>&) { Push(moveDistance); }

void UpdatedSplineObjectSpawner::StepBack() {
  // One push over the whole distance, not several: with a moveDistance of 1.25 and a timerStapBack
  // of 2 the amount is -2.5.
  Push(-moveDistance * static_cast<float>(GameController::Instance->timerStapBack));
}

void UpdatedSplineObjectSpawner::Push(float amount) {
  // A belt that is not ready has no length to push along.
  if (!isInitialized || !HasLength()) return;
  // SpreadStep overwrites progress on each frame, so a push made now would be lost; it is kept in
  // order of arrival instead.
  if (spreading_) {
    heldPushes_.push_back(amount);
    return;
  }
  StartRoutine(MoveObjectsSync(amount));
}

engine::Routine UpdatedSplineObjectSpawner::MoveObjectsSync(float amount) {
  struct Moved {
    engine::Ref<engine::SceneObject> gameObject;
    float start, end;
  };
  ++runningPushes_;
  std::vector<Moved> snapshot;
  snapshot.reserve(movingObjects.size());
  // World distance turned into a fraction of the belt: 1.25 on a length of 10 is 0.125.
  const float along = amount / splineLength;
  // The new progress is stored before any animation, so an overlapping push continues from this
  // push's end. An object at 0.2 given two pushes of 0.1 gets the stretches 0.2 to 0.3 and 0.3 to
  // 0.4.
  for (MovingObject& m : movingObjects) {
    snapshot.push_back({m.gameObject, m.progress, m.progress + along});
    m.progress += along;
  }
  const float startOffset = BeltOffset();
  const float endOffset = startOffset + along * textureOffsetMultiplier;
  // A moveDuration of 0 or less skips the loop, and the objects go straight to their ends below.
  for (float elapsed = 0.f; elapsed < moveDuration; elapsed += engine::Time::deltaTime) {
    // Clamped, so a curve that overshoots cannot carry objects beyond the start or end of this
    // push.
    const float c = engine::Mathf::Clamp01(movementCurve.Evaluate(elapsed / moveDuration));
    for (const Moved& m : snapshot)
      if (engine::SceneObject* o = m.gameObject.Get()) PlaceObject(*o, m.start + c * (m.end - m.start));
    SetBeltOffset(startOffset + c * (endOffset - startOffset));
    co_await engine::NextFrame();
  }
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    engine::SceneObject* o = it->gameObject.Get();
    if (!o) {
      // The object vanished during the animation; its entry must go too, or it would still count
      // as being on the belt.
      DropEntry({it->gameObject, 0.f});
      continue;
    }
    PlaceObject(*o, it->end);
    // Leaving is judged by the stored progress, not by this push's own end. An object pushed from
    // 0.95 to 1.05 and pushed back by 0.1 before the first push finishes has a stored progress of
    // 0.95 and stays.
    auto entry = std::find_if(movingObjects.begin(), movingObjects.end(),
                              [o](const MovingObject& m) { return m.gameObject.Get() == o; });
    // Past the end, or pushed back behind the start; an object standing at the start stays.
    if (entry != movingObjects.end() && (entry->progress >= 1.f || entry->progress < 0.f)) {
      movingObjects.erase(entry);
      GetScene()->Destroy(*o);
    }
  }
  SetBeltOffset(endOffset);
  // The absolute amount counts, so travel backwards also brings the next entry closer.
  distanceSinceLastSpawn += std::fabs(amount);
  --runningPushes_;
  // Runs last, so that the check sees this push's removals and its added travel.
  CheckAndSpawnStickman();
}

// ---------------------------------------------------------------------------------------------
// Entries and removal

void UpdatedSplineObjectSpawner::CheckAndSpawnStickman() {
  if (!GameController::Instance) {
    engine::Log::Error("GameController.Instance is null!");
    return;
  }
  // Nothing enters a belt that has no length to carry it along.
  if (!HasLength()) return;
  const HumanManager& humans = *HumanManager::Instance;
  const int64_t saved = humans.savedHumans;
  const int64_t needed = humans.humansToSave;
  const int64_t onBelt = static_cast<int64_t>(movingObjects.size());
  if (saved >= needed) return;
  // Enough objects to finish the level are never exceeded: with 5 needed, 2 saved and 2 on the
  // belt one more may enter, with 3 on the belt none may. An empty belt does not wait for the
  // travel distance.
  if (saved + onBelt < needed && (onBelt == 0 || distanceSinceLastSpawn >= spawnInterval)) {
    SpawnStickman();
    // Travel beyond the interval is dropped, not carried over, and one check lets in one object at
    // most.
    distanceSinceLastSpawn = 0.f;
  }
}

void UpdatedSplineObjectSpawner::SpawnStickman() {
  const HumanManager& humans = *HumanManager::Instance;
  // Repeats the caller's count so that this method keeps to the limit on its own. The sum is made
  // in 64 bits so that it cannot overflow.
  if (static_cast<int64_t>(humans.savedHumans) + static_cast<int64_t>(movingObjects.size()) >= humans.humansToSave) {
    engine::Log::Info("No need to spawn a new stickman. Enough on the spline or level completed.");
    return;
  }
  engine::SceneObject& copy = CreateObject();
  PlaceObject(copy, 0.f);
  movingObjects.push_back({engine::Ref<engine::SceneObject>(copy), 0.f});
}

engine::SceneObject& UpdatedSplineObjectSpawner::CreateObject() {
  if (!LockGameObject) throw engine::EditorFault("conveyor without a LockGameObject");
  engine::SceneObject& copy =
      engine::Spawn(*LockGameObject, spline->Position(0.f), engine::Quaternion::Identity(), &GetTransform());
  if (Stickman* figure = copy.GetComponent<Stickman>()) {
    // Binds RemoveObject to the figure, which takes the belt entry away together with the object.
    figure->RemovedBy(*this, &UpdatedSplineObjectSpawner::RemoveObject);
  } else {
    // The object is still returned, so it rides the belt and counts like the others.
    engine::Log::Error("Stickman component not found on spawned object.");
  }
  return copy;
}

void UpdatedSplineObjectSpawner::PlaceObject(engine::SceneObject& object, float progress) {
  const engine::SplinePath& belt = *spline;
  object.transform.SetPosition(belt.Position(progress));
  const engine::Vector3 along = belt.Tangent(progress);
  // A zero tangent gives no direction to face, so the object keeps the rotation it had.
  if (along.SqrMagnitude() > 0.f) object.transform.SetRotation(engine::Quaternion::LookRotation(along));
}

void UpdatedSplineObjectSpawner::DropEntry(const MovingObject& gone) {
  const void* identity = gone.gameObject.Identity();
  // The handle of a destroyed object no longer resolves, so entries are matched by identity; the
  // second test spares a living object with the same identity.
  std::erase_if(movingObjects, [identity](const MovingObject& m) {
    return m.gameObject.Identity() == identity && m.gameObject.WasDestroyed();
  });
}

// An object that has no entry here is left alone: it is neither destroyed nor followed by an entry
// check.
void UpdatedSplineObjectSpawner::RemoveObject(engine::SceneObject& obj) {
  for (auto it = movingObjects.rbegin(); it != movingObjects.rend(); ++it) {
    if (it->gameObject.Get() != &obj) continue;
    GetScene()->Destroy(obj);
    // A reverse iterator's base() points one element further on, so stepping once first gives the
    // forward iterator to the entry just found.
    movingObjects.erase(std::next(it).base());
    CheckAndSpawnStickman();
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// The belt's texture: this belt's own copy of its material, so that only it scrolls.

engine::Material* UpdatedSplineObjectSpawner::BeltMaterial() { return meshRenderer->GetMaterial(0); }

// With no material the offset reads as 0 and SetBeltOffset does nothing, so objects still move
// while no texture scrolls.
float UpdatedSplineObjectSpawner::BeltOffset() {
  const engine::Material* m = BeltMaterial();
  return m ? m->mainTextureOffset.y : 0.f;
}

void UpdatedSplineObjectSpawner::SetBeltOffset(float offset) {
  if (engine::Material* m = BeltMaterial()) m->mainTextureOffset.y = offset;
}

void UpdatedSplineObjectSpawner::DumpState(nlohmann::json& out) const {
  out["isInitialized"] = isInitialized;
  out["splineLength"] = splineLength;
  out["moveDistance"] = moveDistance;
  out["spawnInterval"] = spawnInterval;
  out["distanceSinceLastSpawn"] = distanceSinceLastSpawn;
  out["spreading"] = spreading_;
  nlohmann::json belt = nlohmann::json::array();
  // These are the stored values, which run ahead of the visible positions while a push is being
  // animated.
  for (const MovingObject& m : movingObjects) belt.push_back(m.progress);
  out["progress"] = std::move(belt);
}

}  // namespace game

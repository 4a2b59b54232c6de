/*
 * Keeps a set of spawn points stocked with water boxes or other objects made from one template.
 * The first batch goes out on the first frame, and a repeating check then drops references to
 * vanished objects and refills free points while the objects present are fewer than the humans
 * still needed. The list of spawned objects ties it together: placing adds to it, and the
 * occupancy test and the step back both walk it.
 */
#include "game/rescue/WaterRoom.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/GameController.h"
#include "game/rescue/Chair.h"
#include "game/rescue/HubFloor.h"
#include "game/rescue/HumanManager.h"
#include "game/rescue/TimerLinkManager.h"
#include "game/rescue/WaterBox.h"

namespace game {

void WaterRoom::Describe(engine::ClassBuilder<WaterRoom>& b) {
  b.Name("WaterRoom")
      .Field("spawnPoints", &WaterRoom::spawnPoints)
      .Within(0, kMaxObjects)
      .Field("numberOfObjectsToSpawn", &WaterRoom::numberOfObjectsToSpawn)
      .Within(0, kMaxObjects)
      .Field("minObjectsOnScene", &WaterRoom::minObjectsOnScene)
      .Within(0, kMaxObjects)
      .Field("checkInterval", &WaterRoom::checkInterval)
      .Field("waterBoxPrefab", &WaterRoom::waterBoxPrefab)
      .Field("floorMeshRenderer", &WaterRoom::floorMeshRenderer)
      .Method("StepBack", &WaterRoom::StepBack)
      .Method("CheckAndRespawnObjects", &WaterRoom::CheckAndRespawnObjects);
}

void WaterRoom::OnFirstFrame() {
  gameController = GameController::Instance;
  tileFieldGenerator = gameController ? gameController->tileFieldGenerator : engine::Ref<TileFieldGenerator>();
  // Fetched before the repeating check is set up, as that check uses humanManager without testing
  // it.
  humanManager = HumanManager::Instance;
  SpawnObjects();
  float interval = checkInterval;
  // Written as a negation so that a NaN interval is caught as well as 0 and negative ones.
  if (!(interval > 0.f)) {
    // A check on every frame would pile objects up at the first gap; the content is wrong.
    engine::Log::Warning("WaterRoom: checkInterval {0} is not above 0; checking every {1} s", checkInterval,
                         kDefaultCheckInterval);
    interval = kDefaultCheckInterval;
  }
  // The method is looked up by this text, so it must match the name bound in Describe. The first
  // check comes one interval after the first batch.
  CallRepeating("CheckAndRespawnObjects", interval, interval);
  ShareHubFloor();
}

void WaterRoom::ShareHubFloor() { HubFloor::Lend(floorMeshRenderer.Get()); }

void WaterRoom::SpawnObjects() {
  // Object i goes to point i with no occupancy test, since nothing has been placed yet. Asking for
  // 5 with 3 points gives 3.
  const int n = std::min(numberOfObjectsToSpawn, static_cast<int>(spawnPoints.size()));
  for (int i = 0; i < n; ++i) SpawnSingleObject(i);
}

void WaterRoom::SpawnSingleObject(int index) {
  engine::Transform* point = spawnPoints[static_cast<size_t>(index)].Get();
  if (!point) {
    engine::Log::Warning("Spawn point at index {0} is null. Skipping.", index);
    // A missing point is not replaced by another one here; a later check can make up the shortage
    // at a free point.
    return;
  }
  if (!waterBoxPrefab) throw engine::EditorFault("WaterRoom without a waterBoxPrefab");
  engine::SceneObject& copy = engine::Spawn(*waterBoxPrefab, point->Position(), point->Rotation(), &GetTransform());
  spawnedObjects.emplace_back(copy);
}

void WaterRoom::CheckAndRespawnObjects() {
  // Done first, so that the count and the occupancy test below deal with objects that still exist.
  std::erase_if(spawnedObjects, [](const engine::Ref<engine::SceneObject>& o) { return !o; });
  const int64_t count = static_cast<int64_t>(spawnedObjects.size());
  const HumanManager& humans = *humanManager;
  const int64_t need = static_cast<int64_t>(humans.humansToSave) - humans.savedHumans;
  // One object per human still needed is enough: with 5 to save and 3 saved, 2 objects present end
  // the check here.
  if (count >= need) return;
  // Each placing takes a free point, so the points bound the loop whatever the content asks for.
  const int64_t n = std::max(std::min<int64_t>(need, numberOfObjectsToSpawn) - count,
                             static_cast<int64_t>(minObjectsOnScene) - count);
  // With 4 needed, a numberOfObjectsToSpawn of 3, a minObjectsOnScene of 2 and 1 present, n is the
  // larger of 3 - 1 and 2 - 1, so 2. The minimum is not capped by the need: with 1 needed, a
  // minimum of 3 and none present, n is 3. A result of 0 or below places nothing.
  for (int64_t i = 0; i < n; ++i) {
    // Searched again on each round, because the object just placed now occupies its point.
    const int point = FindFreeSpawnPoint();
    if (point < 0) {
      engine::Log::Warning("No free spawn points available.");
      return;
    }
    SpawnSingleObject(point);
  }
}

int WaterRoom::FindFreeSpawnPoint() const {
  for (size_t i = 0; i < spawnPoints.size(); ++i) {
    const engine::Transform* point = spawnPoints[i].Get();
    // Missing points are passed over, so an index returned from here leads to a real point; the
    // lowest free one wins.
    if (point && !IsSpawnPointOccupied(point->Position())) return static_cast<int>(i);
  }
  return -1;
}

// Judged by where the objects are now, not by the point they were made at, so one that has moved
// at least kOccupiedDistance away frees its point while it still exists.
bool WaterRoom::IsSpawnPointOccupied(const engine::Vector3& position) const {
  for (const engine::Ref<engine::SceneObject>& o : spawnedObjects)
    if (const engine::SceneObject* placed = o.Get();
        placed && engine::Vector3::Distance(placed->transform.Position(), position) < kOccupiedDistance)
      return true;
  return false;
}

// Works for any component type that has DecreaseTimer; objects without that component are skipped.
template <class Part>
void WaterRoom::StepBackEvery() {
  // A copy: a time back never places or removes anything, but stays safe if it ever does.
  const std::vector<engine::Ref<engine::SceneObject>> objects = spawnedObjects;
  for (const engine::Ref<engine::SceneObject>& o : objects) {
    engine::SceneObject* placed = o.Get();
    Part* part = placed ? placed->GetComponent<Part>() : nullptr;
    if (!part) continue;
    part->DecreaseTimer();
    // Called once for each part stepped back, so three boxes mean three calls, and a room with no
    // such part leaves the displays alone.
    GameController::Instance->timerLinkManager->TimerBackAnimations();
  }
}

void WaterRoom::StepBack() {
  // Two passes over the list, boxes before chairs; an object carrying both components would be
  // stepped in each pass.
  StepBackEvery<WaterBox>();
  StepBackEvery<Chair>();
}

void WaterRoom::DumpState(nlohmann::json& out) const {
  nlohmann::json placed = nlohmann::json::array();
  // Missing references are left out, so this can list fewer entries than spawnedObjects holds
  // between two checks.
  for (const engine::Ref<engine::SceneObject>& o : spawnedObjects)
    if (const engine::SceneObject* object = o.Get()) placed.push_back(object->Path());
  out["spawnedObjects"] = std::move(placed);
}

}  // namespace game

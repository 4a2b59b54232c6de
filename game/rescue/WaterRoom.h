#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class MeshRenderer;
class SceneObject;
class Template;
class Transform;
}  // namespace engine

namespace game {

class GameController;
class HumanManager;
class TileFieldGenerator;

// The room of water boxes or electric chairs (whichever `waterBoxPrefab` is): it places copies at
// its spawn points and, every `checkInterval` seconds, tops the room up while the level still
// needs humans. A time back turns every live box's water and every chair's charge back. Its floor
// draws with the hub's floor material, so the chapter colour shows on both.
class WaterRoom : public engine::Component {
 public:
  static constexpr float kOccupiedDistance = 0.1f;
  static constexpr float kDefaultCheckInterval = 2.f;
  static constexpr int kMaxObjects = 64;  // points and objects content may ask for

  std::vector<engine::Ref<engine::Transform>> spawnPoints;  // in priority order
  int numberOfObjectsToSpawn = 3;
  int minObjectsOnScene = 2;
  float checkInterval = kDefaultCheckInterval;
  engine::Template* waterBoxPrefab = nullptr;  // a water box or a chair
  engine::Ref<engine::MeshRenderer> floorMeshRenderer;
  std::vector<engine::Ref<engine::SceneObject>> spawnedObjects;  // in placing order
  engine::Ref<TileFieldGenerator> tileFieldGenerator;
  engine::Ref<GameController> gameController;
  engine::Ref<HumanManager> humanManager;

  // Every live box's water, then every live chair's charge, turned back; "Back" once for each.
  void StepBack();
  void CheckAndRespawnObjects();

  void OnFirstFrame() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<WaterRoom>& b);

 private:
  void SpawnObjects();
  void SpawnSingleObject(int index);
  int FindFreeSpawnPoint() const;
  bool IsSpawnPointOccupied(const engine::Vector3& position) const;
  void ShareHubFloor();
  template <class Part>
  void StepBackEvery();
};

}  // namespace game

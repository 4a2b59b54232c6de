#pragma once
#include <deque>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/timing/Routine.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

namespace game {

class FlyTile;
class TileConfig;

// Owns every flying tile: makes `initialPoolSize` up front, more on demand (never destroying any),
// and launches batches, one tile after another `flyToTargetDelay` apart.
class FlyTilePool : public engine::Component {
 public:
  engine::Template* flyTilePrefab = nullptr;
  int initialPoolSize = 20;
  TileConfig* tileConfig = nullptr;
  float flyToTargetDelay = 0.02f;

  // The positions and the type are read before these return: the caller may reuse them at once.
  void CreateFlyTiles(const std::vector<engine::Vector3>& tilePositions, const std::string& tileType,
                      engine::SceneObject* target);
  void CreateFallingTiles(const std::vector<engine::Vector3>& tilePositions, const std::string& tileType);
  void ReturnFlyTile(FlyTile* flyTile);

  // Free tiles, first handed out first.
  const std::deque<engine::Ref<FlyTile>>& FreeTiles() const { return pool; }
  // Every tile made, free or out, in creation order.
  const std::vector<engine::Ref<FlyTile>>& AllTiles() const { return made_; }

  void OnCreated() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<FlyTilePool>& b);

 private:
  FlyTile* CreateNewFlyTile();
  FlyTile* GetFlyTile();
  std::vector<engine::Ref<FlyTile>> PlaceTiles(const std::vector<engine::Vector3>& positions,
                                               const std::string& tileType, bool resetRotation);
  // `positions` and `tileType` are read only in the first step, which runs inside StartRoutine.
  engine::Routine CreateFlyTilesSimultaneously(const std::vector<engine::Vector3>& positions,
                                               const std::string& tileType, engine::Ref<engine::SceneObject> target);
  engine::Routine CreateFallingTilesSimultaneously(const std::vector<engine::Vector3>& positions,
                                                   const std::string& tileType);

  std::deque<engine::Ref<FlyTile>> pool;
  std::vector<engine::Ref<FlyTile>> made_;
};

}  // namespace game

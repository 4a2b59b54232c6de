/*
 * Lends tile copies out and takes them back. A launch takes tiles from the front of the queue, or
 * makes new ones when it is empty, places the whole batch at once and then sends the tiles off one
 * by one from a routine. A tile without a returnAction calls ReturnFlyTile itself when its flight
 * or fall ends, which puts it at the back of the queue. made_ keeps a reference to each tile
 * created, so dumps can find those that are out.
 */
#include "game/field/FlyTilePool.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/field/FlyTile.h"
#include "game/field/TileConfig.h"

namespace game {

void FlyTilePool::Describe(engine::ClassBuilder<FlyTilePool>& b) {
  b.Name("FlyTilePool")
      .Field("flyTilePrefab", &FlyTilePool::flyTilePrefab)
      .Field("initialPoolSize", &FlyTilePool::initialPoolSize)
      .Within(0, 1000)
      .Field("tileConfig", &FlyTilePool::tileConfig)
      .Field("flyToTargetDelay", &FlyTilePool::flyToTargetDelay);
}

void FlyTilePool::OnCreated() {
  for (int i = 0; i < initialPoolSize; ++i)
    if (FlyTile* t = CreateNewFlyTile()) pool.emplace_back(t);
}

FlyTile* FlyTilePool::CreateNewFlyTile() {
  // With an initialPoolSize of 0 a missing prefab surfaces only at the first launch, otherwise on
  // creation.
  if (!flyTilePrefab) throw engine::EditorFault("FlyTilePool.flyTilePrefab is not set");
  engine::SceneObject& copy = engine::Spawn(*flyTilePrefab, &GetTransform());
  FlyTile* tile = copy.GetComponent<FlyTile>();
  if (!tile) {
    // A template without the component: every copy gets one, showing its mesh on its own renderer.
    tile = &copy.AddComponent<FlyTile>();
    // Initialize puts the type's mesh on this renderer, so it must be set for the tile to change
    // its look.
    tile->meshFilter = copy.GetComponent<engine::MeshRenderer>();
  }
  copy.SetActive(false);
  made_.emplace_back(tile);
  return tile;
}

// A new tile handed out directly joins the queue only when it comes back.
FlyTile* FlyTilePool::GetFlyTile() {
  // Entries whose tile has been destroyed are dropped on the way: a queue of dead, A, B hands out
  // A and keeps B.
  while (!pool.empty()) {
    engine::Ref<FlyTile> t = pool.front();
    pool.pop_front();
    if (t) return t.Get();
  }
  return CreateNewFlyTile();
}

void FlyTilePool::ReturnFlyTile(FlyTile* flyTile) {
  if (!flyTile) return;
  flyTile->Owner().SetActive(false);
  pool.emplace_back(flyTile);
}

std::vector<engine::Ref<FlyTile>> FlyTilePool::PlaceTiles(const std::vector<engine::Vector3>& positions,
                                                          const std::string& tileType, bool resetRotation) {
  std::vector<engine::Ref<FlyTile>> tiles;
  tiles.reserve(positions.size());
  // One look-up for the batch; a type the catalogue lacks is looked up (and warned of) per tile.
  const TileConfig::TileTypeConfig* type = tileConfig ? tileConfig->FindTileType(tileType) : nullptr;
  for (const engine::Vector3& p : positions) {
    FlyTile* tile = GetFlyTile();
    if (type)
      tile->Initialize(this, tileType, tileConfig, type->tileMesh);
    else
      tile->Initialize(this, tileType, tileConfig);
    // Activated after Initialize, so the tile already has its new type and mesh when it comes on.
    tile->Owner().SetActive(true);
    tile->GetTransform().SetPosition(p);
    // A reused tile otherwise keeps the rotation it came back with; falling batches leave it so.
    if (resetRotation) tile->GetTransform().SetRotation(engine::Quaternion::Identity());
    tiles.emplace_back(tile);
  }
  return tiles;
}

void FlyTilePool::CreateFlyTiles(const std::vector<engine::Vector3>& tilePositions, const std::string& tileType,
                                 engine::SceneObject* target) {
  StartRoutine(CreateFlyTilesSimultaneously(tilePositions, tileType, target));
}

void FlyTilePool::CreateFallingTiles(const std::vector<engine::Vector3>& tilePositions, const std::string& tileType) {
  StartRoutine(CreateFallingTilesSimultaneously(tilePositions, tileType));
}

// Every copy shows up at its cell in the removal's frame; they take off one after another.
engine::Routine FlyTilePool::CreateFlyTilesSimultaneously(const std::vector<engine::Vector3>& positions,
                                                          const std::string& tileType,
                                                          engine::Ref<engine::SceneObject> target) {
  std::vector<engine::Ref<FlyTile>> tiles = PlaceTiles(positions, tileType, true);
  for (const engine::Ref<FlyTile>& t : tiles) {
    // The target is looked up again for each tile: if it is destroyed midway, the tiles still
    // waiting get null and go straight back to the pool.
    if (FlyTile* tile = t.Get()) tile->FlyToTarget(target.Get(), GetTransform());
    // Waits after each tile, so with 0.02 s the fifth of a batch leaves about 0.08 s after the
    // first, or later at low frame rates.
    co_await engine::WaitSeconds(flyToTargetDelay);
  }
}

engine::Routine FlyTilePool::CreateFallingTilesSimultaneously(const std::vector<engine::Vector3>& positions,
                                                              const std::string& tileType) {
  std::vector<engine::Ref<FlyTile>> tiles = PlaceTiles(positions, tileType, false);
  for (const engine::Ref<FlyTile>& t : tiles) {
    if (FlyTile* tile = t.Get()) tile->FallDown();
    co_await engine::WaitSeconds(flyToTargetDelay);
  }
}

void FlyTilePool::DumpState(nlohmann::json& out) const {
  nlohmann::json flying = nlohmann::json::array();
  for (const engine::Ref<FlyTile>& t : made_) {
    const FlyTile* tile = t.Get();
    // Active means lent out here. A tile placed but not yet launched is listed as well, with a
    // null target.
    if (!tile || !tile->Owner().ActiveSelf()) continue;
    const engine::Vector3 p = tile->GetTransform().Position();
    flying.push_back({{"type", tile->TileType()},
                      {"position", {p.x, p.y, p.z}},
                      {"target", tile->targetObject ? nlohmann::json(tile->targetObject->Path()) : nlohmann::json(nullptr)}});
  }
  out["flyingTiles"] = std::move(flying);
  // Counts queue entries, including those whose tile has since been destroyed.
  out["freeTiles"] = pool.size();
  out["madeTiles"] = made_.size();
}

}  // namespace game

/*
 * Lends grid tiles out by type name and takes them back for reuse. A request works through the
 * type's queue from the front and spawns a copy only when no live entry is left, while a return
 * frees the grid cell, switches the object off and puts it at the back. Initialize has to run
 * first, because it makes the queues and a type without one is refused both ways. The queued_ map
 * runs beside the queues so that a repeated return can be recognised.
 */
#include "game/automatch/TilePool.h"

#include <nlohmann/json.hpp>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/automatch/AutoMatchGridManager.h"
#include "game/automatch/AutoTile.h"
#include "game/field/TileConfig.h"

namespace game {

void TilePool::Describe(engine::ClassBuilder<TilePool>& b) { b.Name("TilePool"); }

void TilePool::Initialize(TileConfig* config, AutoMatchGridManager* manager) {
  tileConfig = config;
  gridManager = manager;
  if (!config) return;
  // Indexing creates a queue only where the key is missing, so a type named in both lists gets one
  // shared queue, and a second call keeps the tiles already waiting.
  for (const auto* list : {&config->colorTiles, &config->specialTiles})
    for (const TileConfig::TileTypeConfig& record : *list) pools[record.tileType];
}

bool TilePool::IsResetting() const {
  const AutoMatchGridManager* grid = gridManager.Get();
  return grid && grid->isResetting;
}

bool TilePool::IsQueued(const engine::SceneObject& tile) const {
  auto it = queued_.find(&tile);
  return it != queued_.end() && !it->second.expired();
}

// Counts entries, not live tiles: one whose object was destroyed while it waited stays in the
// total until GetTile reaches it and drops it.
int TilePool::QueuedCount() const {
  size_t n = 0;
  for (const auto& [type, queue] : pools) n += queue.size();
  return static_cast<int>(n);
}

engine::SceneObject* TilePool::GetTile(const std::string& tileType, const engine::Vector3& position,
                                       const engine::Quaternion& rotation) {
  auto it = pools.find(tileType);
  if (it == pools.end()) {
    engine::Log::Error("TilePool: Unknown tile type '{0}'", tileType);
    return nullptr;
  }
  std::deque<engine::Ref<engine::SceneObject>>& queue = it->second;
  while (!queue.empty()) {
    engine::Ref<engine::SceneObject> front = queue.front();
    queue.pop_front();
    engine::SceneObject* tile = front.Get();
    if (!tile || tile->IsDestroyed()) continue;  // destroyed meanwhile: dropped
    queued_.erase(tile);
    // Placed before it is switched on, so a reused tile does not appear at its old spot.
    tile->transform.SetPositionAndRotation(position, rotation);
    if (!IsResetting()) tile->SetActive(true);
    return tile;
  }
  return CreateTile(tileType, position, rotation);
}

engine::SceneObject* TilePool::CreateTile(const std::string& tileType, const engine::Vector3& position,
                                          const engine::Quaternion& rotation) {
  if (!tileConfig) return nullptr;
  // The lookup with true goes first, so a type it finds uses that record, and the lookup with
  // false is only the fallback.
  const bool isSpecial = tileConfig->GetConfigForTileType(tileType, true) != nullptr;
  const TileConfig::TileTypeConfig* record = tileConfig->GetConfigForTileType(tileType, isSpecial);
  if (!record || !record->keyPrefab) {
    engine::Log::Error("TilePool: tile type '{0}' has no key template", tileType);
    return nullptr;
  }
  engine::SceneObject& copy = engine::Spawn(*record->keyPrefab, position, rotation, nullptr);
  if (IsResetting()) copy.SetActive(false);
  return &copy;
}

void TilePool::ReturnTile(engine::SceneObject* tile, const std::string& tileType) {
  auto it = pools.find(tileType);
  if (it == pools.end()) {
    engine::Log::Error("TilePool: Unknown tile type '{0}'", tileType);
    if (tile) {
      // An unknown type has no queue to wait in, so the tile is destroyed, and its cell is
      // released first.
      if (AutoTile* t = tile->GetComponent<AutoTile>(); t && t->gridManager) t->gridManager->ReleaseCell(*t);
      tile->GetScene()->Destroy(*tile);
    }
    return;
  }
  // Tested before any side effect, so a second return neither adds another entry nor releases a
  // cell again.
  if (!tile || tile->IsDestroyed() || IsQueued(*tile)) return;
  if (AutoTile* t = tile->GetComponent<AutoTile>()) {
    t->StopSlide();
    // Moves on with each return, so a generation number noted while the tile was in use no longer
    // matches.
    ++t->generation_;
    if (AutoMatchGridManager* grid = t->gridManager.Get()) grid->ReleaseCell(*t);
  }
  tile->SetActive(false);
  it->second.emplace_back(tile);
  // Assignment replaces an entry left under this address by a destroyed tile; a plain insert would
  // keep the expired token, and IsQueued would answer false.
  queued_[tile] = tile->LifeToken();
}

// The type keys stay in the map, so GetTile and ReturnTile go on working for every type
// afterwards.
void TilePool::ClearPool() {
  for (auto& [type, queue] : pools) {
    while (!queue.empty()) {
      if (engine::SceneObject* tile = queue.front().Get()) tile->GetScene()->Destroy(*tile);
      queue.pop_front();
    }
  }
  queued_.clear();
}

void TilePool::DumpState(nlohmann::json& out) const {
  nlohmann::json queues = nlohmann::json::object();
  for (const auto& [type, queue] : pools) queues[type] = queue.size();
  out["queued"] = std::move(queues);
}

}  // namespace game

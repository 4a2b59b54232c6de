/*
 * Takes surplus tiles out of the grid when several record the same cell. The grid's click event
 * starts the check, which groups the tiles found in the cells by the cell each one records and
 * then removes all but the first of each group. The grid must sit on the same object; without it
 * the component reports an error and switches itself off.
 */
#include "game/automatch/GridIntegrityManager.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/automatch/AutoMatchGridManager.h"
#include "game/automatch/AutoTile.h"
#include "game/automatch/TilePool.h"

namespace game {

void GridIntegrityManager::Describe(engine::ClassBuilder<GridIntegrityManager>& b) {
  b.Name("GridIntegrityManager").Method("RemoveDuplicateTiles", &GridIntegrityManager::RemoveDuplicateTiles);
}

void GridIntegrityManager::OnFirstFrame() {
  gridManager = Owner().GetComponent<AutoMatchGridManager>();
  if (!gridManager) {
    engine::Log::Error("GridIntegrityManager requires an AutoMatchGridManager component.");
    SetEnabled(false);
    return;
  }
  gridManager->OnTileClickedEvent.Subscribe(this, &GridIntegrityManager::CheckGridIntegrity);
}

void GridIntegrityManager::OnDeactivated() {
  if (AutoMatchGridManager* grid = gridManager.Get())
    grid->OnTileClickedEvent.Unsubscribe(this, &GridIntegrityManager::CheckGridIntegrity);
}

void GridIntegrityManager::CheckGridIntegrity(AutoTile*) { RemoveDuplicateTiles(); }

void GridIntegrityManager::RemoveDuplicateTiles() {
  AutoMatchGridManager* grid = gridManager.Get();
  if (!grid || grid->StrayCount() == 0) return;
  // The tiles of each recorded cell, in the order the cells are visited; cells by first sight.
  std::vector<std::pair<std::pair<int, int>, std::vector<AutoTile*>>> claims;
  // Maps a packed cell to its place in claims, so the groups keep the order of first sight, which
  // the map alone would not give.
  std::unordered_map<int64_t, size_t> index;
  for (int x = 0; x < grid->Width(); ++x)
    for (int z = 0; z < grid->Height(); ++z) {
      AutoTile* tile = grid->AutoTileAt(x, z);
      if (!tile) continue;
      // x fills the upper 32 bits and z the lower: (2, 3) gives 2 * 2^32 + 3 = 8589934595. The
      // unsigned cast keeps a negative z out of the upper half.
      const int64_t key = (static_cast<int64_t>(tile->gridX) << 32) ^ static_cast<uint32_t>(tile->gridZ);
      auto [it, added] = index.try_emplace(key, claims.size());
      if (added) claims.push_back({{tile->gridX, tile->gridZ}, {}});
      claims[it->second].second.push_back(tile);
    }
  // Removal waits until the walk is over, so no cell empties while it is being read. If (1, 0) and
  // (1, 2) both hold tiles that record (1, 2), the one in (1, 0) was seen first and stays.
  TilePool* pool = grid->tilePool.Get();
  for (const auto& [cell, tiles] : claims) {
    if (tiles.size() < 2) continue;
    // Each further tile leaves the cell it was found in; the first keeps its own.
    for (size_t i = 1; i < tiles.size(); ++i) {
      if (pool)
        pool->ReturnTile(&tiles[i]->Owner(), tiles[i]->tileType);
      else
        grid->ReleaseCell(*tiles[i]);
    }
    engine::Log::Info("Removed {0} duplicate tiles at position {1}", static_cast<int>(tiles.size() - 1),
                      engine::Format("({0}, {1})", cell.first, cell.second));
  }
}

}  // namespace game

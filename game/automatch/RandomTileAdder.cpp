/*
 * Puts extra tiles of a chosen type straight into the grid's cells, on a key press or by a direct
 * call. Each round picks a random empty cell, or clears a random occupied one when the grid is
 * full; the spawn step then takes a tile from the pool, ties it to the cell and places it. The
 * grid must have its cells by then, or nothing is added.
 */
#include "game/automatch/RandomTileAdder.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"
#include "game/automatch/AutoMatchGridManager.h"
#include "game/automatch/AutoTile.h"
#include "game/automatch/TilePool.h"
#include "game/field/TileCell.h"

namespace game {

void RandomTileAdder::Describe(engine::ClassBuilder<RandomTileAdder>& b) {
  b.Name("RandomTileAdder")
      .Field("gridManager", &RandomTileAdder::gridManager)
      .Field("tileTypeToAdd", &RandomTileAdder::tileTypeToAdd)
      .Method("AddRandomTileTemp", &RandomTileAdder::AddRandomTileTemp);
}

void RandomTileAdder::OnFrame() {
  if (engine::Input::KeyPressed(kAddKey)) AddRandomTile(tileTypeToAdd, kTestCount);
}

void RandomTileAdder::AddRandomTile(const std::string& tileType, int count) {
  if (tileType.empty()) {
    engine::Log::Warning("No tile type selected to add!");
    return;
  }
  AutoMatchGridManager& grid = gridManager.Require();
  if (grid.Width() <= 0 || grid.Height() <= 0) return;  // no cell to add to
  std::vector<TileCell> empty;
  for (int i = 0; i < count; ++i) {
    // Listed anew each round, since the last one may have filled a cell: with two empty cells and
    // a count of 3, the third tile replaces one already standing, perhaps one just added.
    empty.clear();
    for (int x = 0; x < grid.Width(); ++x)
      for (int z = 0; z < grid.Height(); ++z)
        if (!grid.TileAt(x, z)) empty.push_back({x, z});
    if (!empty.empty()) {
      const TileCell c = empty[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(empty.size())))];
      SpawnAt(grid, tileType, c.x, c.z);
      continue;
    }
    const int x = engine::Random::Range(0, grid.Width());
    const int z = engine::Random::Range(0, grid.Height());
    if (grid.TileAt(x, z)) {
      // RemoveTile gives a tile back to the pool but leaves an object without AutoTile in the
      // scene, so such an object is destroyed instead.
      if (grid.AutoTileAt(x, z))
        grid.RemoveTile(x, z);
      else
        grid.DestroyCellObject(x, z);
    }
    SpawnAt(grid, tileType, x, z);
  }
}

void RandomTileAdder::SpawnAt(AutoMatchGridManager& grid, const std::string& tileType, int x, int z) {
  TilePool& pool = grid.tilePool.Require();
  const engine::Vector3 local = grid.CellLocalPosition(x, z);
  engine::SceneObject* tile = pool.GetTile(tileType, local, engine::Quaternion::Identity());
  if (!tile) return;
  tile->transform.SetParent(&grid.GetTransform(), true);
  AutoTile* autoTile = tile->GetComponent<AutoTile>();
  if (!autoTile) {
    engine::Log::Error("The spawned tile does not have an AutoTile component!");
    pool.ReturnTile(tile, tileType);
    return;
  }
  // The tile records its cell before the grid takes it, so the two agree and it does not count as
  // a stray.
  autoTile->Initialize(x, z, &grid, grid.tileConfig, tileType);
  grid.SetCell(x, z, tile);
  tile->transform.SetLocalPosition(local);
}

}  // namespace game

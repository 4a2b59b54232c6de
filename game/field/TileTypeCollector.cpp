/*
 * Scans the whole grid for one type and hands the matching cells to the field in a single call; a
 * missing field or no match ends in a log line instead.
 */
#include "game/field/TileTypeCollector.h"

#include <vector>

#include "engine/core/Log.h"
#include "game/field/TileCell.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileItem.h"

namespace game {

void TileTypeCollector::Describe(engine::ClassBuilder<TileTypeCollector>& b) {
  b.Name("TileTypeCollector")
      .Field("tileFieldGenerator", &TileTypeCollector::tileFieldGenerator)
      .Method("CollectAndRemoveTilesOfType", &TileTypeCollector::CollectAndRemoveTilesOfType);
}

void TileTypeCollector::CollectAndRemoveTilesOfType(const std::string& tileType) {
  TileFieldGenerator* field = tileFieldGenerator.Get();
  if (!field) {
    engine::Log::Error("TileFieldGenerator is not assigned!");
    return;
  }
  // The cells are gathered first and passed together, since removal shifts tiles and would move
  // matches under a scan still in progress.
  std::vector<TileCell> cells;
  for (int x = 0; x < field->GridWidth(); ++x)
    for (int z = 0; z < field->GridDepth(); ++z)
      if (const TileItem* tile = field->TileAt(x, z); tile && tile->GetTileType() == tileType) cells.push_back({x, z});
  if (cells.empty()) {
    engine::Log::Info("No tiles of type {0} found.", tileType);
    return;
  }
  field->RemoveAndShiftTiles(cells, tileType);
}

}  // namespace game

/*
 * Turns a share of the grid's cells into special tiles, more of them as the difficulty's colour
 * position rises. Placing shuffles all cells, takes as many as the share allows and swaps each
 * one's object for a fresh copy of a random special type. The chosen cells are remembered, and
 * clearing works from that record, so the grid must keep the same cell layout between the two.
 */
#include "game/automatch/SpecialTiles.h"

#include <algorithm>
#include <utility>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "game/automatch/AutoMatchGridManager.h"
#include "game/automatch/AutoTile.h"
#include "game/field/TileConfig.h"
#include "game/progress/DifficultyManager.h"

namespace game {

void SpecialTiles::Describe(engine::ClassBuilder<SpecialTiles>& b) {
  b.Name("SpecialTiles")
      .Field("gridManager", &SpecialTiles::gridManager)
      .Field("difficultyManager", &SpecialTiles::difficultyManager)
      .Method("PlaceSpecialTiles", &SpecialTiles::PlaceSpecialTiles)
      .Method("ClearSpecialTiles", &SpecialTiles::ClearSpecialTiles)
      .Method("ResetSpecialTiles", &SpecialTiles::ResetSpecialTiles);
}

int SpecialTiles::SpecialTileCount(int cellCount) const {
  const float t = AutoMatchGridManager::ColorPosition(difficultyManager.Require());
  // At or below the easy end this is the least share; halfway it is the least plus half the span,
  // and from the hard end on it stays at the least plus the whole span.
  const float share = t < 0.f ? kLeastShare : kLeastShare + kShareSpan * std::min(t, 1.f);
  return std::max(engine::Mathf::RoundToInt(share * static_cast<float>(cellCount)), 0);
}

void SpecialTiles::PlaceSpecialTiles() {
  AutoMatchGridManager& grid = gridManager.Require();
  if (!grid.tileConfig || grid.tileConfig->specialTiles.empty()) {
    engine::Log::Warning("SpecialTiles: No special tiles defined in TileConfig.");
    return;
  }
  std::vector<TileCell> cells;
  cells.reserve(static_cast<size_t>(grid.Width()) * static_cast<size_t>(grid.Height()));
  for (int x = 0; x < grid.Width(); ++x)
    for (int z = 0; z < grid.Height(); ++z) cells.push_back({x, z});
  const int count = SpecialTileCount(static_cast<int>(cells.size()));
  // Shuffles from the back: with 4 cells, n runs 4, 3, 2 and each round settles one position.
  // Taking the front of the shuffled list gives distinct cells, so no special tile replaces
  // another from the same call.
  for (size_t n = cells.size(); n >= 2; --n) {
    const size_t k = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(n)));
    std::swap(cells[k], cells[n - 1]);
  }
  const size_t placed = std::min(static_cast<size_t>(count), cells.size());
  for (size_t i = 0; i < placed; ++i) {
    ReplaceCell(cells[i].x, cells[i].z);
    recordedCells.push_back(cells[i]);
  }
}

void SpecialTiles::ReplaceCell(int x, int z) {
  AutoMatchGridManager& grid = gridManager.Require();
  // A special tile replaces what stands there for good: the old object is destroyed, not pooled.
  grid.DestroyCellObject(x, z);
  const std::vector<TileConfig::TileTypeConfig>& specials = grid.tileConfig->specialTiles;
  const TileConfig::TileTypeConfig& entry =
      specials[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(specials.size())))];
  // The old object is already gone here, so a type without a template leaves the cell empty.
  if (!entry.keyPrefab) {
    engine::Log::Error("SpecialTiles: special type '{0}' has no key template", entry.tileType);
    return;
  }
  engine::SceneObject& copy = engine::Spawn(*entry.keyPrefab, &grid.GetTransform());
  copy.transform.SetLocalRotation(engine::Quaternion::Identity());
  copy.transform.SetLocalPosition(grid.CellLocalPosition(x, z));
  AutoTile* tile = copy.GetComponent<AutoTile>();
  if (!tile) tile = &copy.AddComponent<AutoTile>();
  tile->Initialize(x, z, &grid, grid.tileConfig, entry.tileType);
  grid.SetCell(x, z, &copy);
}

void SpecialTiles::ClearSpecialTiles() {
  AutoMatchGridManager& grid = gridManager.Require();
  // The record names cells, not objects: what stands in them now is what gets destroyed.
  for (const TileCell& c : recordedCells) grid.DestroyCellObject(c.x, c.z);
  recordedCells.clear();
}

void SpecialTiles::ResetSpecialTiles() {
  // Clearing comes first because placing adds to the record; the other way round, the new tiles
  // would be destroyed at once.
  ClearSpecialTiles();
  PlaceSpecialTiles();
}

}  // namespace game

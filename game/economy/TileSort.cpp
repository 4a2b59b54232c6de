#include "game/economy/TileSort.h"

#include "game/field/TileFieldGenerator.h"
#include "game/field/TileSorter.h"

namespace game {

void TileSort::Describe(engine::ClassBuilder<TileSort>& b) {
  b.Name("TileSort").Method("SortTiles", &TileSort::SortTiles);
}

// A field already in its runs would not change.
void TileSort::SortTiles() {
  TileSorter& sorter = *TileFieldGenerator::instance->tileSorter;
  if (sorter.IsSorted() || !PayPrice()) return;
  sorter.SortTiles();
}

}  // namespace game

/*
 * Picks two different types out of those found on the field and turns each into the other, cell by
 * cell, in a timed routine. The cells are fixed when the routine starts, but their types are read
 * again at each step, so changes made in between are respected. A swap needs the field to be
 * known, either assigned beforehand or looked up on the first frame.
 */
#include "game/field/TileTypeCycler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/field/TileCell.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileItem.h"

namespace game {

void TileTypeCycler::Describe(engine::ClassBuilder<TileTypeCycler>& b) {
  b.Name("TileTypeCycler")
      .Field("tileFieldGenerator", &TileTypeCycler::tileFieldGenerator)
      .Field("swapDelay", &TileTypeCycler::swapDelay)
      .Method("SwapTileTypes", &TileTypeCycler::SwapTileTypes);
}

void TileTypeCycler::OnFirstFrame() {
  if (tileFieldGenerator) return;
  tileFieldGenerator = GetScene()->FindObjectByType<TileFieldGenerator>(true);
  if (!tileFieldGenerator) engine::Log::Error("TileFieldGenerator not found!");
}

std::vector<std::string> TileTypeCycler::TypesOnField() const {
  std::vector<std::string> types;
  const TileFieldGenerator& field = *tileFieldGenerator;
  for (int x = 0; x < field.GridWidth(); ++x)
    for (int z = 0; z < field.GridDepth(); ++z)
      if (const TileItem* tile = field.TileAt(x, z))
        if (std::find(types.begin(), types.end(), tile->GetTileType()) == types.end())
          types.push_back(tile->GetTileType());
  return types;
}

void TileTypeCycler::SwapTileTypes() {
  const std::vector<std::string> types = TypesOnField();
  // Having two distinct types is also what lets the redraw loop below end.
  if (types.size() < 2) {
    engine::Log::Warning("Not enough unique tile types on the field to swap!");
    return;
  }
  const int count = static_cast<int>(types.size());
  const std::string& a = types[static_cast<size_t>(engine::Random::Range(0, count))];
  std::string b;
  do b = types[static_cast<size_t>(engine::Random::Range(0, count))];
  while (b == a);
  // The routine takes both names by value: `a` refers into `types`, which is gone once this method
  // returns.
  StartRoutine(SwapRoutine(a, b));
}

engine::Routine TileTypeCycler::SwapRoutine(std::string a, std::string b) {
  engine::Log::Info("Swapping tiles of type {0} and {1}", a, b);
  std::vector<TileCell> cells;
  {
    const TileFieldGenerator& field = *tileFieldGenerator;
    for (int x = 0; x < field.GridWidth(); ++x)
      for (int z = 0; z < field.GridDepth(); ++z)
        if (const TileItem* tile = field.TileAt(x, z); tile && (tile->GetTileType() == a || tile->GetTileType() == b))
          cells.push_back({x, z});
  }
  // Each type is tested again when its turn comes; a cell emptied since (a clear) is passed over.
  for (const TileCell& cell : cells) {
    if (!tileFieldGenerator) co_return;
    if (TileItem* tile = tileFieldGenerator->TileAt(cell.x, cell.z)) {
      // The else matters: a tile just turned from `a` into `b` would otherwise match the second
      // test and turn back.
      if (tile->GetTileType() == a)
        tile->SetType(b);
      else if (tile->GetTileType() == b)
        tile->SetType(a);
    }
    // Passed-over cells wait as well, so the duration follows the snapshot's size: 50 cells at
    // 0.02 s ask for about 1 s of waiting.
    co_await engine::WaitSeconds(swapDelay);
  }
  engine::Log::Info("Swap completed. {0} tiles were swapped between types {1} and {2}", cells.size(), a, b);
}

}  // namespace game

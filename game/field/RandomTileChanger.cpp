#include "game/field/RandomTileChanger.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "game/field/TileCell.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileItem.h"
#include "game/field/TileItemVisual.h"

namespace game {

void RandomTileChanger::Describe(engine::ClassBuilder<RandomTileChanger>& b) {
  b.Name("RandomTileChanger").Field("tileFieldGenerator", &RandomTileChanger::tileFieldGenerator);
}

void RandomTileChanger::ChangeRandomTiles(std::string newType, int count) {
  StartRoutine(ChangeRoutine(std::move(newType), count));
}

engine::Routine RandomTileChanger::ChangeRoutine(std::string newType, int count) {
  const TileFieldGenerator& field = *tileFieldGenerator;
  // Column order, then shuffled by one random key a cell (a stable sort keeps ties in order).
  std::vector<std::pair<float, TileCell>> cells;
  for (int x = 0; x < field.GridWidth(); ++x)
    for (int z = 0; z < field.GridDepth(); ++z)
      if (const TileItem* tile = field.TileAt(x, z); tile && tile->GetTileType() != newType)
        cells.emplace_back(engine::Random::Value(), TileCell{x, z});
  std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  for (int i = 0; i < count && i < static_cast<int>(cells.size()); ++i) {
    // The field may have been cleared or dealt anew since; an empty cell has nothing to change.
    const TileFieldGenerator* now = tileFieldGenerator.Get();
    if (!now) co_return;
    const TileCell cell = cells[static_cast<size_t>(i)].second;
    TileItem* tile = now->TileAt(cell.x, cell.z);
    if (!tile) continue;
    tile->SetType(newType);
    if (TileItemVisual* visual = tile->itemVisual.Get()) visual->Restart();
    co_await engine::WaitSeconds(kChangeDelay);
  }
}

}  // namespace game

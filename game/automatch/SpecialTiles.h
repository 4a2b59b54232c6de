#pragma once
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/field/TileCell.h"

namespace game {

class AutoMatchGridManager;
class DifficultyManager;

// The auto-match grid's special-tile tool (key S, through the grid): scatters as many special
// tiles over random cells as the difficulty asks for, from a tenth of the cells on the easiest
// rows to half on the hardest, and remembers the cells it filled until they are cleared.
class SpecialTiles : public engine::Component {
 public:
  static constexpr float kLeastShare = 0.1f;
  static constexpr float kShareSpan = 0.4f;

  engine::Ref<AutoMatchGridManager> gridManager;
  engine::Ref<DifficultyManager> difficultyManager;
  std::vector<TileCell> recordedCells;  // in placement order, over every run since the last clear

  void PlaceSpecialTiles();
  void ClearSpecialTiles();
  void ResetSpecialTiles();
  // How many cells of a grid of `cellCount` a run fills at the current row.
  int SpecialTileCount(int cellCount) const;

  static void Describe(engine::ClassBuilder<SpecialTiles>& b);

 private:
  void ReplaceCell(int x, int z);
};

}  // namespace game

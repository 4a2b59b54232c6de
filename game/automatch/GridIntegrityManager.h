#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class AutoMatchGridManager;
class AutoTile;

// Beside the auto-match grid on its object: on every accepted press, takes out of the grid every
// tile but the first (in column order) of those that claim one cell. The grid counts the tiles
// that record another cell than their own; while there are none, no two can claim one cell and
// the cells are not walked.
class GridIntegrityManager : public engine::Component {
 public:
  engine::Ref<AutoMatchGridManager> gridManager;

  void CheckGridIntegrity(AutoTile* clickedTile);
  void RemoveDuplicateTiles();

  void OnFirstFrame() override;
  void OnDeactivated() override;
  static void Describe(engine::ClassBuilder<GridIntegrityManager>& b);
};

}  // namespace game

#pragma once
#include "engine/content/ClassBuilder.h"
#include "game/economy/BonusEffect.h"

namespace game {

// Sorts the field into runs by frequency.
class TileSort : public BonusEffect {
 public:
  void SortTiles();

  static void Describe(engine::ClassBuilder<TileSort>& b);
};

}  // namespace game

#pragma once
#include "engine/content/ClassBuilder.h"
#include "game/economy/BonusEffect.h"

namespace game {

// Exchanges two random types present on the field.
class TileShuffle : public BonusEffect {
 public:
  void ShuffleAllTiles();

  static void Describe(engine::ClassBuilder<TileShuffle>& b);
};

}  // namespace game

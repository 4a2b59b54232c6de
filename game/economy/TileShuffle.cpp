#include "game/economy/TileShuffle.h"

#include "game/field/TileFieldGenerator.h"
#include "game/field/TileTypeCycler.h"

namespace game {

void TileShuffle::Describe(engine::ClassBuilder<TileShuffle>& b) {
  b.Name("TileShuffle").Method("ShuffleAllTiles", &TileShuffle::ShuffleAllTiles);
}

// A field of one type has nothing to exchange.
void TileShuffle::ShuffleAllTiles() {
  TileTypeCycler& cycler = *TileFieldGenerator::instance->tileTypeCycler;
  if (cycler.TypesOnField().size() < 2 || !PayPrice()) return;
  cycler.SwapTileTypes();
}

}  // namespace game

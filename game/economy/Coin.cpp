/*
 * Registers the marker type under its name, with no fields.
 */
#include "game/economy/Coin.h"

namespace game {

void Coin::Describe(engine::ClassBuilder<Coin>& b) { b.Name("Coin"); }

}  // namespace game

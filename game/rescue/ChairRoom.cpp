/*
 * Registers the marker component by name, without fields or methods.
 */
#include "game/rescue/ChairRoom.h"

namespace game {

void ChairRoom::Describe(engine::ClassBuilder<ChairRoom>& b) { b.Name("ChairRoom"); }

}  // namespace game

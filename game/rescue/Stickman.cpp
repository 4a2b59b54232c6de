#include "game/rescue/Stickman.h"

namespace game {

void Stickman::Describe(engine::ClassBuilder<Stickman>& b) { b.Name("Stickman"); }

// Until the figures land, there are no death effects, counters or room to tell.
void Stickman::KillStickman(bool) {}

}  // namespace game

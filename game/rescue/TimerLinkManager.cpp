#include "game/rescue/TimerLinkManager.h"

namespace game {

void TimerLinkManager::Describe(engine::ClassBuilder<TimerLinkManager>& b) { b.Name("TimerLinkManager"); }

}  // namespace game

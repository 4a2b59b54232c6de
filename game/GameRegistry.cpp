#include "game/GameRegistry.h"

namespace game {

void RegisterGameClasses() {}

}  // namespace game

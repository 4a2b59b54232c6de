#pragma once
#include <string>

#include "engine/core/Vector2.h"

namespace engine {
class Scene;
}

namespace app {

class ScenarioRunner;

// The game's own scenario verbs: `win` and `lose` end the current level as the human counters
// would, `tap X Z` presses a field cell and `grid-tap X Z` an auto-match grid cell through the
// camera; the dump gains a "progress" section with the level flow's state, a "field" section with
// the field, its locks and flights, a "grid" section with the auto-match grid, and a "hints"
// section with the hints on screen and done.
void AddGameVerbs(ScenarioRunner& runner);
// The dump's "progress", "field" and "grid" sections alone (the browser build shows them to the page).
void AddGameSections();
// Where field cell X Z lies on screen, through the main camera: "" and `out`, or why it cannot
// be tapped there.
std::string CellOnScreen(engine::Scene& scene, int x, int z, engine::Vector2& out);

}  // namespace app

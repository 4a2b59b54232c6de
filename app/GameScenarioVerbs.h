#pragma once
#include <string>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class Scene;
}

namespace app {

class ScenarioRunner;

// The game's own scenario verbs: `win` and `lose` end the current level as the human counters
// would, `tap X Z` presses a field cell and `grid-tap X Z` an auto-match grid cell through the
// camera, `offer TITLE` shows a bonus in the row, `tap-wanted` and `tap-unwanted` press a field
// group that a lock waits for, or one no lock does; and the dump's sections below.
void AddGameVerbs(ScenarioRunner& runner);
// The dump's sections alone (the browser build shows them to the page): "progress" with the level
// flow's state, "field" with the field, its locks and flights, "grid" with the auto-match grid,
// "rescue" with the human counters and the level's hammer room, "coins" with the coin burst as the
// camera sees it, "bonus" with the bonus row, its cooldown and gate, "shop" with the bonus shop,
// "drum" with the chapter drum, "hints" with the hints on screen and done, "economy" with the
// wallet, and "cards" with the chapter-start cards.
void AddGameSections();
// Where the main camera sees a world point on screen: "" and `out`, or why it cannot be tapped there.
std::string WorldOnScreen(engine::Scene& scene, const engine::Vector3& world, engine::Vector2& out);
// Where field cell X Z lies on screen, through the main camera: "" and `out`, or why it cannot
// be tapped there.
std::string CellOnScreen(engine::Scene& scene, int x, int z, engine::Vector2& out);
// Where auto-match grid cell X Z lies on screen (its tile, or where one would stand): "" and
// `out`, or why it cannot be tapped there.
std::string GridCellOnScreen(engine::Scene& scene, int x, int z, engine::Vector2& out);

}  // namespace app

#pragma once

namespace app {

class ScenarioRunner;

// The game's own scenario verbs: `win` and `lose` end the current level as the human counters
// would, `tap X Z` presses a field cell through the camera; the dump gains a "progress" section
// with the level flow's state and a "field" section with the field, its locks and flights.
void AddGameVerbs(ScenarioRunner& runner);

}  // namespace app

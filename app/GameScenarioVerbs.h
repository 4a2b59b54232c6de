#pragma once

namespace app {

class ScenarioRunner;

// The game's own scenario verbs: `win` and `lose` end the current level as the human counters
// would, and the dump gains a "progress" section with the level flow's state.
void AddGameVerbs(ScenarioRunner& runner);

}  // namespace app

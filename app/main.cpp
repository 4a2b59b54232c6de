#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/AppOptions.h"
#include "app/GameApp.h"
#ifdef TR_COUNT_ALLOCATIONS
#include "app/AllocationCounter.h"
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Before any thread starts: glibc gives each thread that allocates an arena of its own, and the
  // CPU rasteriser runs one thread a core that allocates almost nothing. Two arenas serve the
  // game's few threads without a resident arena a core.
  mallopt(M_ARENA_MAX, 2);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
#ifdef __EMSCRIPTEN__
  // In the browser the page's frame callback plays on after main returns, so the game outlives it.
  static app::GameApp game(app::ParseOptions(args));
#else
  app::GameApp game(app::ParseOptions(args));
#endif
#ifdef TR_COUNT_ALLOCATIONS
  game.SetAllocationCounter(&app::AllocationCount);
#endif
  return game.Run();
}

#include <cstdio>
#include <cstdlib>
#include <iostream>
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
  const int status = game.Run();
#if !defined(__EMSCRIPTEN__) && !defined(__SANITIZE_ADDRESS__)
  // The process ends here: once the saves are written and the temporary data is gone, freeing the
  // scene, the assets and Mesa's driver piece by piece would only delay the end, which frees it
  // all at once. (The sanitizer build goes the long way, so that its leak check sees everything.)
  game.EndRun();
  std::cout.flush();
  std::fflush(nullptr);
  std::_Exit(status);
#else
  return status;
#endif
}

#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#ifdef TR_COUNT_ALLOCATIONS
#include "app/AllocationCounter.h"
#endif

int main(int argc, char** argv) {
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

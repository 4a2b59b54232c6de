#pragma once
#include <functional>

namespace engine {

// Ends the game cleanly when the system asks it to (SIGTERM, SIGINT): what the stores handed to
// the StorageWriter is written first, then the process ends as the signal would have ended it.
// Install before any other thread starts, so that every thread leaves those signals to this one.
// Nothing to do where saves are written at once (StorageWriter::kThreaded is false).
class SignalFlush {
 public:
  // `lastly` runs after the writes, on the signal's own thread, just before the end (a run's
  // temporary files). Only the first call installs.
  static void Install(std::function<void()> lastly = {});
};

}  // namespace engine

#pragma once
#include <string>
#include <vector>

namespace engine {

// Game analytics. Every event is logged ("analytics: NAME"), recorded for tests and the scenario
// runner, and appended as one JSON line {"event":"NAME"} to `analytics.jsonl` in the data
// directory, off the frame (StorageWriter). Losing an event is never worth a crash: a failed write
// is only a warning.
class Analytics {
 public:
  static void CustomEvent(const std::string& name);
  static const std::vector<std::string>& Recorded();
  static void ClearRecorded();
};

}  // namespace engine

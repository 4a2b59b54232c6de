/*
 * Turns each pulse into a log line and an entry in one process-wide list, which keeps the order of
 * play and grows until ClearRecorded empties it.
 */
#include "engine/services/Haptics.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
std::vector<HapticType>& Played() {
  static std::vector<HapticType> played;
  return played;
}
}  // namespace

void Haptics::Play(HapticType type) {
  Log::Info("haptic: {0}", Name(type));
  Played().push_back(type);
}

const std::vector<HapticType>& Haptics::Recorded() { return Played(); }

void Haptics::ClearRecorded() { Played().clear(); }

const char* Haptics::Name(HapticType type) {
  switch (type) {
    case HapticType::Medium: return "medium";
    case HapticType::Success: return "success";
    case HapticType::Failure: return "failure";
  }
  // Reached only by a value cast from outside the enumerators.
  return "unknown";
}

}  // namespace engine

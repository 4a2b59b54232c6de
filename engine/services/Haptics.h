#pragma once
#include <vector>

namespace engine {

enum class HapticType { Medium, Success, Failure };

// The phone's vibration. Here every pulse is logged ("haptic: medium") and recorded, so that
// tests and the scenario runner can see what the player would have felt.
class Haptics {
 public:
  static void Play(HapticType type);
  static const std::vector<HapticType>& Recorded();
  static void ClearRecorded();
  // "medium", "success", "failure".
  static const char* Name(HapticType type);
};

}  // namespace engine

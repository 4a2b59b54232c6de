#pragma once
#include <cstdint>

namespace engine {

// Game time. One frame advances it by the frame's delta, capped at 1/3 s. Headless runs use a fixed
// step (1/120 s by default) so that runs are reproducible. Waits compare `timeAsDouble`.
class Time {
 public:
  static constexpr float kMaxDeltaTime = 1.f / 3.f;
  static constexpr float kDefaultFixedStep = 1.f / 120.f;
  // Waits compare times with this allowance, so that a 0.5 s wait at a fixed 1/120 s step lasts
  // exactly 60 frames despite rounding.
  static constexpr double kWaitSlack = 1e-6;

  static float deltaTime;      // seconds of the current frame
  static float time;           // seconds since start (single precision view)
  static double timeAsDouble;  // seconds since start
  static int64_t frameCount;   // frames run so far; the first frame is 1
  static int targetFrameRate;  // -1 when not set

  static void Advance(float dt);
  static void Reset();
};

}  // namespace engine

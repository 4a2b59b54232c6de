/*
 * Holds the game clock in static fields, moved on one frame by each Advance.
 */
#include "engine/core/Time.h"

#include <cmath>

namespace engine {

float Time::deltaTime = 0.f;
float Time::time = 0.f;
double Time::timeAsDouble = 0.0;
int64_t Time::frameCount = 0;
int Time::targetFrameRate = -1;

void Time::Advance(float dt) {
  // A NaN, infinite or negative delta becomes 0, yet the frame still counts.
  if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
  if (dt > kMaxDeltaTime) dt = kMaxDeltaTime;
  deltaTime = dt;
  timeAsDouble += dt;
  time = static_cast<float>(timeAsDouble);
  ++frameCount;
}

void Time::Reset() {
  deltaTime = 0.f;
  time = 0.f;
  timeAsDouble = 0.0;
  frameCount = 0;
  targetFrameRate = -1;
}

}  // namespace engine

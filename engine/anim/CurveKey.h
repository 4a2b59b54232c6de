#pragma once

namespace engine {

// One key of a Curve: a value at a time, with the slopes at which the curve arrives (in) and
// leaves (out).
struct CurveKey {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;
  float outTangent = 0.f;
};

}  // namespace engine

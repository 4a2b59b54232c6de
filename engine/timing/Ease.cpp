/*
 * Turns tween progress into an eased value, one formula per curve. Both ends return before the
 * switch, so the formulas see only values strictly between 0 and 1.
 */
#include "engine/timing/Ease.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

namespace {
constexpr float kOvershoot = 1.70158f;
constexpr float kOvershootInOut = kOvershoot * 1.525f;
}  // namespace

float EaseValue(Ease ease, float t) {
  if (!(t > 0.f)) return 0.f;  // also catches NaN
  if (t >= 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.f - t);
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2.f * t * t;
      // Falls from 1 to 0 over the second half: t = 0.75 gives u = 0.5 and a result of 0.875.
      float u = 2.f - 2.f * t;
      return 1.f - u * u * 0.5f;
    }
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1.f - t;
      return 1.f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.f * t * t * t;
      float u = 2.f - 2.f * t;
      return 1.f - u * u * u * 0.5f;
    }
    case Ease::InSine: return 1.f - std::cos(t * Mathf::PI * 0.5f);
    case Ease::OutSine: return std::sin(t * Mathf::PI * 0.5f);
    case Ease::InOutSine: return 0.5f * (1.f - std::cos(Mathf::PI * t));
    // Negative early on: t = 0.5 gives about -0.088.
    case Ease::InBack: return t * t * ((kOvershoot + 1.f) * t - kOvershoot);
    case Ease::OutBack: {
      float u = t - 1.f;
      return 1.f + u * u * ((kOvershoot + 1.f) * u + kOvershoot);
    }
    case Ease::InOutBack: {
      float u = 2.f * t;
      if (u < 1.f) return 0.5f * u * u * ((kOvershootInOut + 1.f) * u - kOvershootInOut);
      // Now runs from -1 to 0; both halves meet at 0.5.
      u -= 2.f;
      return 0.5f * (u * u * ((kOvershootInOut + 1.f) * u + kOvershootInOut) + 2.f);
    }
  }
  // Reached only by a value outside the enum.
  return t;
}

}  // namespace engine

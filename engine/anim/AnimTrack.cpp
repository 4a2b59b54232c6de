/*
 * Samples a track by holding the end keys outside their range and blending the two neighbouring
 * keys inside it.
 */
#include "engine/anim/AnimTrack.h"

#include <algorithm>

namespace engine {

bool AnimTrack::Sample(float time, AnimValue& out) const {
  if (keys.empty()) return false;
  if (time <= keys.front().time) {
    out = keys.front().value;
    return true;
  }
  if (time >= keys.back().time) {
    out = keys.back().value;
    return true;
  }
  auto hi = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimKey& k) { return t < k.time; });
  const AnimKey& k1 = *hi;
  const AnimKey& k0 = *(hi - 1);
  if (property == TrackProperty::Active) {
    out = k0.value;
    return true;
  }
  float span = k1.time - k0.time;
  // With keys at 1 s and 3 s, time 1.5 gives (1.5 - 1) / 2 = 0.25.
  out = span > 0.f ? AnimValue::Lerp(k0.value, k1.value, (time - k0.time) / span) : k1.value;
  return true;
}

}  // namespace engine

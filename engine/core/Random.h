#pragma once
#include <cstdint>

#include "engine/core/Vector3.h"

namespace engine {

// The one global random stream. Generator: xoshiro128** (32-bit output), its four words filled
// from the seed by splitmix64. Headless runs and tests set the seed, so a run is reproducible.
class Random {
 public:
  static void SetSeed(uint64_t seed);
  static uint32_t NextUInt();
  // From a towards b: a..b-1 when b > a, a when b == a, b+1..a when b < a.
  static int Range(int a, int b);
  // Both ends included.
  static float Range(float a, float b);
  static float Value();  // 0..1, both ends included
  static Vector3 InsideUnitSphere();

 private:
  static uint32_t state_[4];
};

}  // namespace engine

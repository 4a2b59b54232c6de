/*
 * Produces one shared sequence of pseudo-random numbers, from which integers, floats and points
 * are derived. All draws advance the same four words, so an added or dropped draw shifts each
 * result after it. Without a call to SetSeed the sequence starts from the fixed words below.
 */
#include "engine/core/Random.h"

namespace engine {

uint32_t Random::state_[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x7F4A7C15u};

namespace {
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must be 1 to 31, as a shift by 32 is undefined.
uint32_t Rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }
}  // namespace

void Random::SetSeed(uint64_t seed) {
  uint64_t s = seed;
  uint64_t a = SplitMix64(s), b = SplitMix64(s);
  state_[0] = static_cast<uint32_t>(a);
  state_[1] = static_cast<uint32_t>(a >> 32);
  state_[2] = static_cast<uint32_t>(b);
  state_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would stay zero and yield nothing but zeros.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

uint32_t Random::NextUInt() {
  uint32_t result = Rotl(state_[1] * 5u, 7) * 9u;
  // Saved before word 1 is mixed; the order of these updates defines the sequence.
  uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 11);
  return result;
}

int Random::Range(int a, int b) {
  // Equal ends would make the span 0, a zero divisor below; no number is drawn.
  if (a == b) return a;
  // Span of the half-open range, in 64 bits so that extreme ends do not overflow.
  int64_t lo = a < b ? a : static_cast<int64_t>(b) + 1;
  int64_t span = a < b ? static_cast<int64_t>(b) - a : static_cast<int64_t>(a) - b;
  // Rejection keeps every value equally likely.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % static_cast<uint64_t>(span));
  // With a span of 6, 2^32 leaves a remainder of 4, so the top four values are redrawn.
  uint64_t r;
  do {
    r = NextUInt();
  } while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % static_cast<uint64_t>(span)));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

// Redraws points from the enclosing cube until one falls inside, so the number of draws varies.
Vector3 Random::InsideUnitSphere() {
  for (;;) {
    Vector3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (p.SqrMagnitude() <= 1.f) return p;
  }
}

}  // namespace engine

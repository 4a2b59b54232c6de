#pragma once
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine {

// Single-precision helpers. Conversions to int never invoke undefined behaviour: a non-finite or
// out-of-range value gives INT_MIN, which is what the game's arithmetic expects.
struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  static constexpr float Epsilon = 1.17549435e-38f;

  static float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
  static float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
  }
  static bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.f);
  }
  // The same bits: what a cache compares its inputs by, so that a NaN never passes for unchanged.
  template <class T>
  static bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
  // Rounds to the nearest value, halves to even (2.5 -> 2, 3.5 -> 4).
  static float Round(float v) { return std::nearbyint(v); }
  static int ToInt(float v);  // truncates towards zero; INT_MIN when not representable
  static int ToInt(double v);
  static int RoundToInt(float v) { return ToInt(std::nearbyint(v)); }
  static int CeilToInt(float v) { return ToInt(std::ceil(v)); }
  static int FloorToInt(float v) { return ToInt(std::floor(v)); }
  static float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }
  static float Repeat(float t, float length) {
    if (length == 0.f) return 0.f;
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
  }
  static float PingPong(float t, float length) {
    if (length == 0.f) return 0.f;
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
  }
};

inline int Mathf::ToInt(double v) {
  if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0) return INT_MIN;
  return static_cast<int>(v);
}
inline int Mathf::ToInt(float v) { return ToInt(static_cast<double>(v)); }

}  // namespace engine

/*
 * A four-channel float colour whose arithmetic works channel by channel, alpha included, and
 * clamps nothing, so sums can pass 1 and differences can fall below 0.
 */
#pragma once
#include <ostream>

namespace engine {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Exact float comparison: colours reached by different arithmetic can differ in the last bit and
  // compare unequal.
  constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

  static Color Lerp(const Color& x, const Color& y, float t) {
    // Holds `t` to 0..1 so the result stays between the two ends; 1.5 acts as 1.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return LerpUnclamped(x, y, t);
  }
  // With r going from 0.2 to 0.6, t = 0.5 gives about 0.4 and t = 2 runs past the end to about
  // 1.0.
  static Color LerpUnclamped(const Color& x, const Color& y, float t) { return x + (y - x) * t; }
  // Parses "#RRGGBB" or "#RRGGBBAA"; false when the text is not a colour.
  static bool FromHex(const char* text, Color& out);
};

inline std::ostream& operator<<(std::ostream& o, const Color& c) {
  return o << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace engine

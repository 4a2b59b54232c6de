/*
 * Plain float pair with value semantics: every operation except the two compound assignments
 * returns a new vector. Those assignments go through the binary operators, and Distance and Lerp
 * are built on subtraction, so a change to the basic operators reaches them too.
 */
#pragma once
#include <cmath>
#include <ostream>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }

  constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
  Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
  // Exact comparison without tolerance: -0 equals 0, and a vector holding a NaN is not even equal
  // to itself.
  constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  static float Distance(const Vector2& a, const Vector2& b) { return (a - b).Magnitude(); }
  static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    // Keeps the result between the ends: t = 1.5 from (0, 0) to (10, 20) gives (10, 20).
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
};

inline constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }
inline std::ostream& operator<<(std::ostream& o, const Vector2& v) { return o << "(" << v.x << ", " << v.y << ")"; }

}  // namespace engine

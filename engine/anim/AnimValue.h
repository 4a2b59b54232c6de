#pragma once
#include <nlohmann/json.hpp>

#include "engine/content/FieldTraits.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {

// The value of one animation key: up to four numbers, read as a vector (x, y, z), a colour
// (r, g, b, a), a float (x) or a flag (x above 0.5).
struct AnimValue {
  float x = 0.f, y = 0.f, z = 0.f, w = 1.f;

  static AnimValue Of(const Vector3& v) { return {v.x, v.y, v.z, 1.f}; }
  static AnimValue Of(const Color& c) { return {c.r, c.g, c.b, c.a}; }
  static AnimValue Of(float f) { return {f, 0.f, 0.f, 1.f}; }
  static AnimValue Of(bool b) { return {b ? 1.f : 0.f, 0.f, 0.f, 1.f}; }

  Vector3 AsVector3() const { return {x, y, z}; }
  Color AsColor() const { return {x, y, z, w}; }
  float AsFloat() const { return x; }
  bool AsBool() const { return x > 0.5f; }

  static AnimValue Lerp(const AnimValue& a, const AnimValue& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
};

// Content forms: a number (a float), true / false (a flag), [x, y, z] (a vector; Euler degrees
// for rotations), [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA" (a colour).
template <>
struct FieldTraits<AnimValue> : PlainCopy<AnimValue> {
  static void Load(const nlohmann::json& j, AnimValue& v, LoadContext& ctx);
  static nlohmann::json Dump(const AnimValue& v) { return {v.x, v.y, v.z, v.w}; }
};

}  // namespace engine

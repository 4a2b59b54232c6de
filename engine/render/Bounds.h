#pragma once
#include <algorithm>
#include <ostream>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

namespace engine {

// An axis-aligned box by its corners. An empty box (min above max) grows to the first point it
// takes.
struct Bounds {
  Vector3 min{1, 1, 1};
  Vector3 max{-1, -1, -1};

  static Bounds FromCenterSize(const Vector3& center, const Vector3& size) {
    return {center - size * 0.5f, center + size * 0.5f};
  }
  bool Empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  Vector3 Center() const { return Empty() ? Vector3::Zero() : (min + max) * 0.5f; }
  Vector3 Size() const { return Empty() ? Vector3::Zero() : max - min; }
  Vector3 Extents() const { return Size() * 0.5f; }
  void Encapsulate(const Vector3& p) {
    if (Empty()) {
      min = max = p;
      return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  void Encapsulate(const Bounds& b) {
    if (b.Empty()) return;
    Encapsulate(b.min);
    Encapsulate(b.max);
  }
  bool Contains(const Vector3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
  // The box around this one carried through `m` (its eight corners).
  Bounds Transformed(const Matrix4x4& m) const {
    Bounds out;
    if (Empty()) return out;
    for (int i = 0; i < 8; ++i)
      out.Encapsulate(m.MultiplyPoint3x4({(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z}));
    return out;
  }
};

inline std::ostream& operator<<(std::ostream& o, const Bounds& b) { return o << "Bounds(" << b.min << " .. " << b.max << ")"; }

}  // namespace engine

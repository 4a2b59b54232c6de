#pragma once
#include <utility>

#include "engine/core/Vector2.h"
#include "engine/ui/UiBounds.h"

namespace engine {

// Maps an element's own units to the units of an outer space (its canvas, or the pixels of a
// screen layer): outer = offset + scale * own, per axis. UI elements scale but do not rotate.
struct UiSpace {
  Vector2 offset;
  Vector2 scale{1, 1};

  Vector2 Apply(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
  UiBounds Apply(const UiBounds& b) const {
    Vector2 a = Apply(b.Min()), c = Apply(b.Max());
    return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
  }
  // The point in own units; false when a zero scale leaves no point to find.
  bool Inverse(Vector2 p, Vector2& out) const {
    if (scale.x == 0.f || scale.y == 0.f) return false;
    out = {(p.x - offset.x) / scale.x, (p.y - offset.y) / scale.y};
    return true;
  }
  // The space of a child whose pivot sits at `pivot` (own units) and which scales by `childScale`.
  UiSpace Child(Vector2 pivot, Vector2 childScale) const {
    return {Apply(pivot), {scale.x * childScale.x, scale.y * childScale.y}};
  }
};

}  // namespace engine

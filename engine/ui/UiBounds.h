/*
 * A plain value type for rectangles, shared by text layout, scrolling and the draw list. The
 * corners are stored as given and not sorted, so reversed corners give a negative width or height,
 * count as empty and contain no point.
 */
#pragma once
#include <algorithm>
#include <ostream>

#include "engine/core/Vector2.h"

namespace engine {

// An axis-aligned rectangle by its corners; y grows upwards (UI space and screen pixels alike).
struct UiBounds {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;

  constexpr UiBounds() = default;
  constexpr UiBounds(float x0, float y0, float x1, float y1) : xMin(x0), yMin(y0), xMax(x1), yMax(y1) {}
  static constexpr UiBounds FromMinSize(Vector2 min, Vector2 size) {
    return {min.x, min.y, min.x + size.x, min.y + size.y};
  }

  constexpr float Width() const { return xMax - xMin; }
  constexpr float Height() const { return yMax - yMin; }
  constexpr Vector2 Min() const { return {xMin, yMin}; }
  constexpr Vector2 Max() const { return {xMax, yMax}; }
  constexpr Vector2 Size() const { return {xMax - xMin, yMax - yMin}; }
  constexpr Vector2 Center() const { return {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f}; }
  // Edges count as inside, so that abutting elements leave no gap between them.
  constexpr bool Contains(Vector2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
  // Written as a negation so that a NaN edge also counts as empty. A rectangle of zero width is
  // empty too, although Contains still accepts points on its edges.
  constexpr bool IsEmpty() const { return !(xMax > xMin && yMax > yMin); }
  UiBounds Intersect(const UiBounds& o) const {
    UiBounds r{std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
    // Without overlap the maximum drops to the minimum, so sizes never go negative: 0..10 against
    // 20..30 gives 20..20.
    if (r.xMax < r.xMin) r.xMax = r.xMin;
    if (r.yMax < r.yMin) r.yMax = r.yMin;
    return r;
  }
  // Exact comparison without tolerance; rectangles computed in different ways may differ by
  // rounding.
  constexpr bool operator==(const UiBounds& o) const {
    return xMin == o.xMin && yMin == o.yMin && xMax == o.xMax && yMax == o.yMax;
  }
};

inline std::ostream& operator<<(std::ostream& o, const UiBounds& b) {
  return o << "[" << b.xMin << ", " << b.yMin << " .. " << b.xMax << ", " << b.yMax << "]";
}

}  // namespace engine

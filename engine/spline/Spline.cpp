/*
 * Turns control points into places and directions spaced evenly by distance. With two or more
 * points, a query by t first rebuilds the arc-length table if a setter has marked it stale, then
 * finds the parameter u at that share of the length and evaluates the segment there. u counts
 * segments, so 2.25 lies a quarter of the way through the third. Const queries may write the
 * mutable table, so threads sharing a spline need it built beforehand or a lock.
 */
#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Samples per curved segment of the arc-length table; straight segments need only their ends.
constexpr int kCurvedSamples = 64;
}  // namespace

// dirty_ keeps its initial true, so the first query builds the table.
Spline::Spline(std::vector<Vector3> points, bool closed, bool linear)
    : points_(std::move(points)), closed_(closed), linear_(linear) {}

void Spline::SetPoints(std::vector<Vector3> points) {
  points_ = std::move(points);
  dirty_ = true;
}

void Spline::SetClosed(bool closed) {
  closed_ = closed;
  dirty_ = true;
}

void Spline::SetLinear(bool linear) {
  linear_ = linear;
  dirty_ = true;
}

int Spline::SegmentCount() const {
  int n = static_cast<int>(points_.size());
  if (n < 2) return 0;
  // Closing adds a segment from the last point back to the first: 4 points give 4 segments,
  // against 3 when open.
  return closed_ ? n : n - 1;
}

Vector3 Spline::Control(int i) const {
  int n = static_cast<int>(points_.size());
  // The second modulo is for negative indices, where % keeps the sign: with n = 4, i = -1 gives
  // -1, then 3, the last point.
  if (closed_) return points_[((i % n) + n) % n];
  // Open ends continue straight on, so the curve leaves its end points along the end segments.
  if (i < 0) return points_[0] * 2.f - points_[1];
  if (i >= n) return points_[n - 1] * 2.f - points_[n - 2];
  return points_[i];
}

// Centripetal Catmull-Rom, written as a Hermite segment from p1 to p2: knot spacing by the square
// root of the chord lengths keeps unevenly spaced control points from making loops and cusps.
void Spline::Segment(float u, Vector3& p1, Vector3& p2, Vector3& m1, Vector3& m2, float& f) const {
  int segments = SegmentCount();
  // Needs at least one segment, or the clamp's bounds would cross. The end of the path falls in
  // the last segment: with 3 segments, u = 3 gives seg 2 and f = 1.
  int seg = std::clamp(static_cast<int>(std::floor(u)), 0, segments - 1);
  f = std::clamp(u - static_cast<float>(seg), 0.f, 1.f);
  p1 = Control(seg);
  p2 = Control(seg + 1);
  if (linear_) {
    m1 = m2 = p2 - p1;
    return;
  }
  Vector3 p0 = Control(seg - 1), p3 = Control(seg + 2);
  float d1 = std::sqrt((p2 - p1).Magnitude());
  if (d1 < 1e-4f) d1 = 1.f;  // repeated points: any spacing will do
  float d0 = std::sqrt((p1 - p0).Magnitude());
  float d2 = std::sqrt((p3 - p2).Magnitude());
  // A neighbour that coincides with its end point borrows this segment's spacing, which avoids
  // dividing by zero below.
  if (d0 < 1e-4f) d0 = d1;
  if (d2 < 1e-4f) d2 = d1;
  // The factor d1 converts slopes per unit of knot spacing into slopes per unit of f, which runs 0
  // to 1 whatever the segment's spacing.
  m1 = ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1) * d1;
  m2 = ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2) * d1;
}

Vector3 Spline::PointAt(float u) const {
  Vector3 p1, p2, m1, m2;
  float f;
  Segment(u, p1, p2, m1, m2, f);
  if (linear_) return p1 + (p2 - p1) * f;
  float f2 = f * f, f3 = f2 * f;
  return p1 * (2.f * f3 - 3.f * f2 + 1.f) + m1 * (f3 - 2.f * f2 + f) + p2 * (-2.f * f3 + 3.f * f2) + m2 * (f3 - f2);
}

// The slope with respect to f, not a unit vector: its size varies along the path, so Tangent
// normalises it.
Vector3 Spline::DerivativeAt(float u) const {
  Vector3 p1, p2, m1, m2;
  float f;
  Segment(u, p1, p2, m1, m2, f);
  if (linear_) return p2 - p1;
  float f2 = f * f;
  return p1 * (6.f * f2 - 6.f * f) + m1 * (3.f * f2 - 4.f * f + 1.f) + p2 * (6.f * f - 6.f * f2) + m2 * (3.f * f2 - 2.f * f);
}

void Spline::Rebuild() const {
  // Cleared even when there are no segments: the empty table is then a valid result and is not
  // rebuilt at every query.
  dirty_ = false;
  table_.clear();
  int segments = SegmentCount();
  if (segments == 0) return;
  int per = linear_ ? 1 : kCurvedSamples;
  table_.reserve(static_cast<size_t>(segments * per + 1));
  table_.push_back({0.f, 0.f});
  Vector3 prev = PointAt(0.f);
  float distance = 0.f;
  for (int s = 0; s < segments; ++s)
    for (int k = 1; k <= per; ++k) {
      float u = static_cast<float>(s) + static_cast<float>(k) / static_cast<float>(per);
      Vector3 p = PointAt(u);
      distance += (p - prev).Magnitude();
      prev = p;
      table_.push_back({u, distance});
    }
}

float Spline::Length() const {
  if (dirty_) Rebuild();
  return table_.empty() ? 0.f : table_.back().distance;
}

float Spline::ParameterAt(float t) const {
  if (dirty_) Rebuild();
  if (table_.size() < 2 || !std::isfinite(t)) return 0.f;
  float length = table_.back().distance;
  if (length <= 0.f) return 0.f;
  // On a closed path -0.25 becomes 0.75, and 1 becomes 0.
  t = closed_ ? t - std::floor(t) : std::clamp(t, 0.f, 1.f);
  float target = t * length;
  // Finds the first sample at or past the target, then interpolates from the one before. With
  // straight segments ending at distances 2 and 6, t = 0.5 gives target 3, a quarter of the way
  // from 2 to 6, so u = 1.25.
  auto hi = std::lower_bound(table_.begin(), table_.end(), target,
                             [](const Sample& s, float d) { return s.distance < d; });
  if (hi == table_.begin()) return 0.f;
  if (hi == table_.end()) return table_.back().u;
  auto lo = hi - 1;
  float span = hi->distance - lo->distance;
  float f = span > 0.f ? (target - lo->distance) / span : 0.f;
  return lo->u + (hi->u - lo->u) * f;
}

Vector3 Spline::Position(float t) const {
  if (points_.empty()) return Vector3::Zero();
  if (points_.size() == 1) return points_[0];
  return PointAt(ParameterAt(t));
}

Vector3 Spline::Tangent(float t) const {
  if (points_.size() < 2) return Vector3::Zero();
  return DerivativeAt(ParameterAt(t)).Normalized();
}

// Measures transformed samples instead of scaling Length, because a matrix that scales its axes
// unequally stretches each part of the path differently.
float Spline::LengthThrough(const Matrix4x4& m) const {
  if (dirty_) Rebuild();
  if (table_.size() < 2) return 0.f;
  float length = 0.f;
  Vector3 prev = m.MultiplyPoint3x4(PointAt(table_[0].u));
  for (size_t i = 1; i < table_.size(); ++i) {
    Vector3 p = m.MultiplyPoint3x4(PointAt(table_[i].u));
    length += (p - prev).Magnitude();
    prev = p;
  }
  return length;
}

// Reads into locals and replaces v as a whole at the end, so absent keys give the defaults (no
// points, open, curved) and not v's earlier values.
void FieldTraits<Spline>::Load(const nlohmann::json& j, Spline& v, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected a spline: {\"points\": [[x, y, z], ...], \"closed\": false}");
  std::vector<Vector3> points;
  bool closed = false, linear = false;
  for (auto& [name, value] : j.items()) {
    LoadScope scope(ctx, name);
    if (name == "points")
      FieldTraits<std::vector<Vector3>>::Load(value, points, ctx);
    else if (name == "closed")
      FieldTraits<bool>::Load(value, closed, ctx);
    else if (name == "linear")
      FieldTraits<bool>::Load(value, linear, ctx);
    else
      ctx.Fail("unknown spline field '" + name + "'");
  }
  v = Spline(std::move(points), closed, linear);
}

nlohmann::json FieldTraits<Spline>::Dump(const Spline& v) {
  nlohmann::json points = nlohmann::json::array();
  for (const Vector3& p : v.Points()) points.push_back({p.x, p.y, p.z});
  return {{"points", points}, {"closed", v.Closed()}, {"linear", v.Linear()}};
}

}  // namespace engine

#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/content/FieldTraits.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

namespace engine {

// A path through control points, in the units of whatever holds it: a centripetal Catmull-Rom curve (or
// straight segments when `linear`), open or closed. Positions and tangents are asked for by a
// normalised parameter t that runs evenly by distance (0 the start, 1 the end; on a closed path 1
// is the start again), through an arc-length table built on first use after a change.
class Spline {
 public:
  Spline() = default;
  Spline(std::vector<Vector3> points, bool closed, bool linear = false);

  const std::vector<Vector3>& Points() const { return points_; }
  void SetPoints(std::vector<Vector3> points);
  bool Closed() const { return closed_; }
  void SetClosed(bool closed);
  bool Linear() const { return linear_; }
  void SetLinear(bool linear);

  // The path's length in its own units.
  float Length() const;
  // t is clamped to 0..1 on an open path and wraps round on a closed one.
  Vector3 Position(float t) const;
  // The unit direction of travel at t (zero on a path without length).
  Vector3 Tangent(float t) const;
  // The length of the path carried through `m` (its holder's local-to-world matrix), measured
  // along the arc-length table's samples.
  float LengthThrough(const Matrix4x4& m) const;

  int SegmentCount() const;

 private:
  struct Sample {
    float u;         // segment index + fraction
    float distance;  // from the start
  };
  void Rebuild() const;
  float ParameterAt(float t) const;  // normalised t -> u
  Vector3 PointAt(float u) const;
  Vector3 DerivativeAt(float u) const;
  Vector3 Control(int i) const;
  void Segment(float u, Vector3& p1, Vector3& p2, Vector3& m1, Vector3& m2, float& f) const;

  std::vector<Vector3> points_;
  bool closed_ = false;
  bool linear_ = false;
  mutable std::vector<Sample> table_;
  mutable bool dirty_ = true;
};

// Content form: {"points": [[x, y, z], ...], "closed": false, "linear": false}.
template <>
struct FieldTraits<Spline> : PlainCopy<Spline> {
  static void Load(const nlohmann::json& j, Spline& v, LoadContext& ctx);
  static nlohmann::json Dump(const Spline& v);
};

}  // namespace engine

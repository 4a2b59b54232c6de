#pragma once
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

namespace engine {

// A collider's volume in world space, rebuilt from its transform whenever the physics world
// needs it: an oriented box, a sphere or a capsule (a segment swept by a radius), with its
// world-aligned bounds for the cheap early-out.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };

  Kind kind = Kind::Box;
  Vector3 center;                                               // world
  Vector3 axis[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};  // box: unit axes
  Vector3 half;                                                 // box: half extents along axis
  Vector3 extent;                                               // box: BoxExtent(), kept for Move
  float radius = 0.f;                                           // sphere, capsule
  Vector3 a, b;                                                 // capsule: segment ends
  Vector3 min, max;                                             // world-aligned bounds
  // The sum of the bounds' coordinates' magnitudes: the scale of their rounding, for the cheap
  // tests that must never rule out what the exact ones find.
  float boundsSize = 0.f;
  mutable bool cornersKnown = false;
  mutable Vector3 corners[8];

  // `m` is the object's local-to-world matrix; the sizes are in the object's local units.
  static ColliderShape Box(const Matrix4x4& m, const Vector3& localCenter, const Vector3& size);
  static ColliderShape Sphere(const Matrix4x4& m, const Vector3& localCenter, float radius);
  // `axis` 0, 1 or 2: the local axis the capsule runs along; `height` includes both caps.
  static ColliderShape Capsule(const Matrix4x4& m, const Vector3& localCenter, float radius, float height, int axis);

  // The same volume taken to where `m` puts `localCenter`, when `m` differs from the matrix it
  // was made from only by its translation: the result is the one made afresh, bit for bit. False
  // (nothing changed) for a capsule, which is made afresh.
  bool Move(const Matrix4x4& m, const Vector3& localCenter);
  void SetBounds(const Vector3& low, const Vector3& high);
  // A box's half extents along the world axes, from its axes and half sizes.
  Vector3 BoxExtent() const;
  bool BoundsOverlap(const ColliderShape& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
  // Touching counts as overlapping.
  static bool Overlap(const ColliderShape& p, const ColliderShape& q);
  // A box's eight corners (bit k of the index: the + side along axis k), made on first use: a
  // solid's serve every body that touches it, step after step, until the shape is built again.
  const Vector3* Corners() const;

  // The first entry of a ray (unit `direction`) into the volume at distance >= 0. A ray that
  // starts inside the volume does not hit it: a pointer ray from inside a collider should not be
  // caught by it.
  bool Raycast(const Vector3& origin, const Vector3& direction, float& distance, Vector3& normal) const;

  Vector3 ClosestPoint(const Vector3& p) const;
  float Distance(const Vector3& p) const;  // 0 inside
  // Whether a ball of `radius` round `p` reaches into the volume (touching counts). If so,
  // `normal` points out of the volume towards the ball's way out, `depth` is how far the ball
  // reaches in, and `surface` is the point of the volume's surface the ball is pushed out through.
  bool Penetration(const Vector3& p, float radius, Vector3& normal, float& depth, Vector3& surface) const;
  // The point of the segment a-b nearest to the volume (the first of equally near ones).
  Vector3 NearestOnSegment(const Vector3& a, const Vector3& b) const;
};

}  // namespace engine

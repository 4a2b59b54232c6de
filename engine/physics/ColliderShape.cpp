/*
 * Builds boxes, spheres and capsules in world space from a local-to-world matrix and answers
 * questions about them: closest point, penetration by a ball, overlap and ray hit. Scale and
 * rotation go into the shape when it is built, so the queries work in world units without the
 * matrix. Bounds are set together with the shape, and Overlap and the box case of Penetration use
 * them to dismiss distant pairs before the exact test. Box corners are worked out on first request
 * and dropped by Move.
 */
#include "engine/physics/ColliderShape.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The local axis `i` of `m` as a world vector (its length is the scale along it).
Vector3 Column(const Matrix4x4& m, int i) { return {m.At(0, i), m.At(1, i), m.At(2, i)}; }

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
  Vector3 ab = b - a;
  float len2 = ab.SqrMagnitude();
  // A segment this short counts as the point a, which keeps the division below away from 0.
  if (len2 <= 1e-12f) return a;
  float t = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.f, 1.f);
  return a + ab * t;
}

// Squared distance between segments p1-q1 and p2-q2 (the classic clamped closest-point solve).
float SegmentSegmentSqr(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
  // The nearest points are p1 + d1 * s and p2 + d2 * t, with s and t held within 0 to 1. The
  // branches below treat a segment of almost no length as a point, so that neither a nor e is
  // divided by when it is near 0.
  Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = d1.SqrMagnitude(), e = d2.SqrMagnitude(), f = Vector3::Dot(d2, r);
  float s = 0.f, t = 0.f;
  constexpr float eps = 1e-12f;
  if (a <= eps && e <= eps) return r.SqrMagnitude();
  if (a <= eps) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    float c = Vector3::Dot(d1, r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      float b = Vector3::Dot(d1, d2);
      float denom = a * e - b * b;
      // For parallel segments the denominator vanishes and many pairs are equally near, so s = 0
      // is taken and t follows from it.
      s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      // When t leaves its segment it is pinned to that end and s is solved again for it. With p
      // from (0, 0, 0) to (4, 0, 0) and q from (3, 1, 0) to (3, 5, 0), t comes out as -0.25 and
      // becomes 0, s is 0.75 and the squared distance is 1.
      if (t < 0.f) {
        t = 0.f;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1.f) {
        t = 1.f;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).SqrMagnitude();
}

// Smallest distance from the segment a-b to a convex volume.
float SegmentDistance(const ColliderShape& volume, const Vector3& a, const Vector3& b) {
  return volume.Distance(volume.NearestOnSegment(a, b));
}

// A ball round `p` against a ball round `c`: the pair's overlap, pushed apart along the line of
// their centres (straight up when they share a centre).
bool BallPenetration(const Vector3& c, float r, const Vector3& p, float radius, Vector3& normal, float& depth,
                     Vector3& surface) {
  const Vector3 d = p - c;
  const float reach = r + radius;
  const float len2 = d.SqrMagnitude();
  if (!(len2 <= reach * reach)) return false;  // also when a position is not finite
  const float len = std::sqrt(len2);
  // The normal points from c towards p. Almost equal centres give no direction, hence the
  // fallback. Balls of radius 1 with p 1.5 above c give normal up, depth 0.5 and a surface point 1
  // above c.
  normal = len > 1e-6f ? d / len : Vector3::Up();
  depth = reach - len;
  surface = c + normal * r;
  return true;
}

// Works in p's frame: r holds q's axes and t the offset of q's centre, both measured along p's
// axes. One axis on which the projections do not meet proves the boxes apart; boxes that just
// touch overlap.
bool BoxBox(const ColliderShape& p, const ColliderShape& q) {
  // Separating axes: the three face normals of each box and the nine edge cross products.
  float r[3][3], ar[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = Vector3::Dot(p.axis[i], q.axis[j]);
      // The small addition matters for nearly parallel edges: their cross product is almost zero,
      // and rounding alone could then look like a separating axis.
      ar[i][j] = std::fabs(r[i][j]) + 1e-6f;
    }
  Vector3 d = q.center - p.center;
  float t[3] = {Vector3::Dot(d, p.axis[0]), Vector3::Dot(d, p.axis[1]), Vector3::Dot(d, p.axis[2])};
  const Vector3& ph = p.half;
  const Vector3& qh = q.half;
  for (int i = 0; i < 3; ++i) {
    float rq = qh[0] * ar[i][0] + qh[1] * ar[i][1] + qh[2] * ar[i][2];
    if (std::fabs(t[i]) > ph[i] + rq) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float rp = ph[0] * ar[0][j] + ph[1] * ar[1][j] + ph[2] * ar[2][j];
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > rp + qh[j]) return false;
  }
  // The cross product of p's axis i and q's axis j is not normalized. Its length scales both sides
  // of the comparison alike, so the answer stands.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float rp = ph[i1] * ar[i2][j] + ph[i2] * ar[i1][j];
      float rq = qh[j1] * ar[i][j2] + qh[j2] * ar[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > rp + rq) return false;
    }
  }
  return true;
}

// Whether a ball of radius `r` round `p` lies beyond the shape's bounds by far more than any
// rounding of the bounds or of the exact test: then the exact test finds it apart too.
bool WellOutside(const ColliderShape& s, const Vector3& p, float r) {
  // The margin grows with the coordinates because float rounding does: for a small box and a point
  // near x = 1000 the sum is about 3000 and the margin about 0.3 beyond r.
  const float gap = r + 1e-4f * (1.f + s.boundsSize + std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) + r);
  return p.x < s.min.x - gap || s.max.x + gap < p.x || p.y < s.min.y - gap || s.max.y + gap < p.y ||
         p.z < s.min.z - gap || s.max.z + gap < p.z;
}

// `d` must have length 1, since the quadratic is solved without its leading coefficient. From (0,
// 0, -5) along +z to a unit ball at the origin, b is -5, cc is 24 and t is 4.
bool RaySphere(const Vector3& c, float radius, const Vector3& o, const Vector3& d, float& t) {
  Vector3 m = o - c;
  float b = Vector3::Dot(m, d);
  float cc = m.SqrMagnitude() - radius * radius;
  // Starting outside and heading away from the centre.
  if (cc > 0.f && b > 0.f) return false;
  float disc = b * b - cc;
  if (disc < 0.f) return false;
  t = -b - std::sqrt(disc);
  // The nearer root is negative when the ray starts inside, which counts as a miss.
  return t >= 0.f;
}

}  // namespace

ColliderShape ColliderShape::Box(const Matrix4x4& m, const Vector3& localCenter, const Vector3& size) {
  ColliderShape s;
  s.kind = Kind::Box;
  s.center = m.MultiplyPoint3x4(localCenter);
  for (int i = 0; i < 3; ++i) {
    Vector3 col = Column(m, i);
    float len = col.Magnitude();
    // An axis scaled to nothing keeps the direction the shape started with, as dividing by its
    // length would give no usable one.
    if (len > 1e-12f) s.axis[i] = col / len;
    // Never negative, whatever the sign of the size: ClosestPoint clamps to -h..h and needs that
    // order. Size 2 under scale 3 gives 3.
    s.half[i] = len * std::fabs(size[i]) * 0.5f;
  }
  s.extent = s.BoxExtent();
  s.SetBounds(s.center - s.extent, s.center + s.extent);
  return s;
}

Vector3 ColliderShape::BoxExtent() const {
  Vector3 extent;
  // Half the width of the world-aligned box round the turned one: half sizes of 1 turned by 45
  // degrees about z reach 1.414 along x and y.
  for (int i = 0; i < 3; ++i) extent += Abs(axis[i]) * half[i];
  return extent;
}

// Only the centre, and what hangs on it, is renewed. The caller must make sure that rotation,
// scale and size are those the shape was built with. On false nothing has changed and the shape
// must be built anew.
bool ColliderShape::Move(const Matrix4x4& m, const Vector3& localCenter) {
  switch (kind) {
    case Kind::Box: {
      center = m.MultiplyPoint3x4(localCenter);
      SetBounds(center - extent, center + extent);
      break;
    }
    case Kind::Sphere: {
      center = m.MultiplyPoint3x4(localCenter);
      const Vector3 r{radius, radius, radius};
      SetBounds(center - r, center + r);
      break;
    }
    case Kind::Capsule: return false;
  }
  // The corners were worked out round the old centre.
  cornersKnown = false;
  return true;
}

ColliderShape ColliderShape::Sphere(const Matrix4x4& m, const Vector3& localCenter, float radius) {
  ColliderShape s;
  s.kind = Kind::Sphere;
  s.center = m.MultiplyPoint3x4(localCenter);
  // A ball stays a ball under uneven scale by taking the largest: radius 0.5 under scale (1, 2, 3)
  // becomes 1.5.
  float scale = std::max({Column(m, 0).Magnitude(), Column(m, 1).Magnitude(), Column(m, 2).Magnitude()});
  s.radius = std::fabs(radius) * scale;
  Vector3 r{s.radius, s.radius, s.radius};
  s.SetBounds(s.center - r, s.center + r);
  return s;
}

ColliderShape ColliderShape::Capsule(const Matrix4x4& m, const Vector3& localCenter, float radius, float height,
                                     int axis) {
  ColliderShape s;
  s.kind = Kind::Capsule;
  // An axis out of range means y, as in CapsuleCollider.
  axis = axis < 0 || axis > 2 ? 1 : axis;
  s.center = m.MultiplyPoint3x4(localCenter);
  Vector3 along = Column(m, axis);
  float alongScale = along.Magnitude();
  float radialScale = std::max(Column(m, (axis + 1) % 3).Magnitude(), Column(m, (axis + 2) % 3).Magnitude());
  s.radius = std::fabs(radius) * radialScale;
  // The segment joins the centres of the caps, so the radius comes off each half: height 2 and
  // radius 0.5 leave 0.5. A height below the diameter leaves 0, and the capsule acts as a ball.
  float halfSegment = std::max(0.f, std::fabs(height) * alongScale * 0.5f - s.radius);
  Vector3 dir = alongScale > 1e-12f ? along / alongScale : Vector3::Up();
  s.a = s.center - dir * halfSegment;
  s.b = s.center + dir * halfSegment;
  Vector3 r{s.radius, s.radius, s.radius};
  s.SetBounds(Vector3{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::min(s.a.z, s.b.z)} - r,
              Vector3{std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y), std::max(s.a.z, s.b.z)} + r);
  return s;
}

void ColliderShape::SetBounds(const Vector3& low, const Vector3& high) {
  min = low;
  max = high;
  // Feeds the margin in WellOutside, so it has to be renewed whenever the bounds are.
  boundsSize = std::fabs(min.x) + std::fabs(min.y) + std::fabs(min.z) + std::fabs(max.x) + std::fabs(max.y) +
               std::fabs(max.z);
}

Vector3 ColliderShape::ClosestPoint(const Vector3& p) const {
  switch (kind) {
    case Kind::Box: {
      Vector3 d = p - center;
      Vector3 q = center;
      for (int i = 0; i < 3; ++i) {
        float h = half[i];
        // Clamping along each axis separately gives the nearest point of the box. A point inside
        // comes back as itself, up to rounding.
        q += axis[i] * std::clamp(Vector3::Dot(d, axis[i]), -h, h);
      }
      return q;
    }
    case Kind::Sphere: {
      Vector3 d = p - center;
      float len = d.Magnitude();
      // A point at the centre takes the first branch, so the division never sees a length of 0.
      return len <= radius ? p : center + d * (radius / len);
    }
    case Kind::Capsule: {
      Vector3 c = ClosestOnSegment(a, b, p);
      Vector3 d = p - c;
      float len = d.Magnitude();
      return len <= radius ? p : c + d * (radius / len);
    }
  }
  return p;
}

float ColliderShape::Distance(const Vector3& p) const { return (p - ClosestPoint(p)).Magnitude(); }

// The parameters hide the members a and b here, while Distance still measures to this shape.
Vector3 ColliderShape::NearestOnSegment(const Vector3& a, const Vector3& b) const {
  // The distance to a convex volume is convex along the segment, so a ternary search finds its
  // minimum.
  float lo = 0.f, hi = 1.f;
  // Each round keeps two thirds of the range, so 40 rounds shrink it to about 1e-7, close to the
  // precision of a float near 1.
  for (int i = 0; i < 40; ++i) {
    float m1 = lo + (hi - lo) / 3.f, m2 = hi - (hi - lo) / 3.f;
    if (Distance(Vector3::LerpUnclamped(a, b, m1)) <= Distance(Vector3::LerpUnclamped(a, b, m2)))
      hi = m2;
    else
      lo = m1;
  }
  return Vector3::LerpUnclamped(a, b, (lo + hi) * 0.5f);
}

bool ColliderShape::Penetration(const Vector3& p, float r, Vector3& normal, float& depth, Vector3& surface) const {
  switch (kind) {
    case Kind::Sphere: return BallPenetration(center, radius, p, r, normal, depth, surface);
    case Kind::Capsule: return BallPenetration(ClosestOnSegment(a, b, p), radius, p, r, normal, depth, surface);
    case Kind::Box: {
      // Most corners of a resting box are well away from what it rests on.
      if (WellOutside(*this, p, r)) return false;
      const Vector3 d = p - center;
      float local[3];
      bool inside = true;
      for (int i = 0; i < 3; ++i) {
        local[i] = Vector3::Dot(d, axis[i]);
        inside = inside && std::fabs(local[i]) <= half[i];
      }
      if (!inside) {
        const Vector3 q = ClosestPoint(p);
        const Vector3 out = p - q;
        const float len2 = out.SqrMagnitude();
        // Written as a negation so that a NaN distance also ends here.
        if (!(len2 <= r * r)) return false;
        const float len = std::sqrt(len2);
        normal = len > 1e-6f ? out / len : Vector3::Up();
        depth = r - len;
        surface = q;
        return true;
      }
      // Inside: out through the nearest face.
      int face = 0;
      // The face with the smallest gap is the shortest way out. With half sizes of 1, a ball of
      // radius 0.2 at local x = 0.9 has gap 0.1, so depth is 0.3 and the surface point lies at x =
      // 1.
      float gap = half[0] - std::fabs(local[0]);
      for (int i = 1; i < 3; ++i)
        if (half[i] - std::fabs(local[i]) < gap) {
          gap = half[i] - std::fabs(local[i]);
          face = i;
        }
      normal = axis[face] * (local[face] >= 0.f ? 1.f : -1.f);
      depth = r + gap;
      surface = p + normal * gap;
      return true;
    }
  }
  return false;
}

const Vector3* ColliderShape::Corners() const {
  // Bits 0, 1 and 2 of the index choose the side along axes 0, 1 and 2: corner 5 is on the plus
  // side of 0 and 2 and the minus side of 1. Only a box has meaningful corners, as axis and half
  // are not set for the other kinds.
  if (!cornersKnown) {
    for (int i = 0; i < 8; ++i)
      corners[i] = center + axis[0] * (i & 1 ? half[0] : -half[0]) + axis[1] * (i & 2 ? half[1] : -half[1]) +
                   axis[2] * (i & 4 ? half[2] : -half[2]);
    cornersKnown = true;
  }
  return corners;
}

bool ColliderShape::Overlap(const ColliderShape& p, const ColliderShape& q) {
  if (!p.BoundsOverlap(q)) return false;
  // Order the pair so that each combination has one case: box < sphere < capsule.
  if (static_cast<int>(p.kind) > static_cast<int>(q.kind)) return Overlap(q, p);
  using K = Kind;
  if (p.kind == K::Box && q.kind == K::Box) return BoxBox(p, q);
  if (p.kind == K::Box && q.kind == K::Sphere) return p.Distance(q.center) <= q.radius;
  if (p.kind == K::Box && q.kind == K::Capsule) return SegmentDistance(p, q.a, q.b) <= q.radius;
  if (p.kind == K::Sphere && q.kind == K::Sphere) {
    float r = p.radius + q.radius;
    return (p.center - q.center).SqrMagnitude() <= r * r;
  }
  if (p.kind == K::Sphere && q.kind == K::Capsule) {
    float r = p.radius + q.radius;
    return (p.center - ClosestOnSegment(q.a, q.b, p.center)).SqrMagnitude() <= r * r;
  }
  // Only two capsules are left: they meet when their segments come within the sum of the radii.
  float r = p.radius + q.radius;
  return SegmentSegmentSqr(p.a, p.b, q.a, q.b) <= r * r;
}

bool ColliderShape::Raycast(const Vector3& o, const Vector3& d, float& distance, Vector3& normal) const {
  switch (kind) {
    case Kind::Box: {
      Vector3 rel = o - center;
      // The ray is inside the box while it is between all three pairs of faces: from the latest
      // entry to the earliest exit. From x = -5 along +x to a box of half size 1 at the origin, it
      // enters at 4, exits at 6 and the normal is -x.
      float enter = -INFINITY, exit = INFINITY;
      int enterAxis = 0;
      float enterSign = 1.f;
      for (int i = 0; i < 3; ++i) {
        float h = half[i];
        float oi = Vector3::Dot(rel, axis[i]), di = Vector3::Dot(d, axis[i]);
        // Parallel to these faces the ray never crosses them, so its start alone decides and the
        // division is skipped.
        if (std::fabs(di) < 1e-12f) {
          if (oi < -h || oi > h) return false;
          continue;
        }
        float t1 = (-h - oi) / di, t2 = (h - oi) / di;
        float sign = -1.f;  // entering through the negative face
        if (t1 > t2) {
          std::swap(t1, t2);
          sign = 1.f;
        }
        if (t1 > enter) {
          enter = t1;
          enterAxis = i;
          enterSign = sign;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return false;
      }
      if (exit < 0.f || enter < 0.f) return false;  // behind, or starting inside
      distance = enter;
      normal = axis[enterAxis] * enterSign;
      return true;
    }
    case Kind::Sphere: {
      float t;
      if (!RaySphere(center, radius, o, d, t)) return false;
      distance = t;
      normal = ((o + d * t) - center).Normalized();
      return true;
    }
    case Kind::Capsule: {
      // A start inside is a miss, as for the other kinds. Without this test a ray from the middle
      // could hit the hidden part of an end ball.
      if (Distance(o) <= 0.f) return false;
      // Infinity stands for no hit until one of the three parts gives a distance.
      float best = INFINITY, t;
      if (RaySphere(a, radius, o, d, t)) best = std::min(best, t);
      if (RaySphere(b, radius, o, d, t)) best = std::min(best, t);
      // The side: a cylinder round the segment, between its ends.
      Vector3 axisV = b - a;
      float len2 = axisV.SqrMagnitude();
      if (len2 > 1e-12f) {
        Vector3 n = axisV / std::sqrt(len2);
        Vector3 m = o - a;
        // Removing the parts along the axis reduces the cylinder to a circle seen end on.
        Vector3 dp = d - n * Vector3::Dot(d, n);
        Vector3 mp = m - n * Vector3::Dot(m, n);
        float qa = dp.SqrMagnitude(), qb = 2.f * Vector3::Dot(dp, mp), qc = mp.SqrMagnitude() - radius * radius;
        float disc = qb * qb - 4.f * qa * qc;
        // A ray along the axis has qa near 0 and can only hit the end balls.
        if (qa > 1e-12f && disc >= 0.f) {
          float tc = (-qb - std::sqrt(disc)) / (2.f * qa);
          float along = Vector3::Dot(m + d * tc, n);
          // The hit counts only between the segment's ends; beyond them the end balls are the
          // surface. Comparing squares avoids a root.
          if (tc >= 0.f && along >= 0.f && along * along <= len2) best = std::min(best, tc);
        }
      }
      if (!std::isfinite(best)) return false;
      distance = best;
      Vector3 hit = o + d * best;
      normal = (hit - ClosestOnSegment(a, b, hit)).Normalized();
      return true;
    }
  }
  return false;
}

}  // namespace engine

/*
 * Makes, blends and takes apart rotations held as quaternions, with angles in degrees at the
 * interface and radians inside. A product applies its right-hand factor first, which fixes the
 * order in Euler and the formulas that undo it in EulerAngles. Since q and -q are the same
 * rotation, blending and measuring both allow for the sign. Inputs too short to define a rotation
 * mostly end as the identity instead of a division by zero.
 */
#include "engine/core/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  Quaternion qx = AngleAxis(xDeg, Vector3::Right());
  Quaternion qy = AngleAxis(yDeg, Vector3::Up());
  Quaternion qz = AngleAxis(zDeg, Vector3::Forward());
  return qy * qx * qz;
}

// The axis may have any length, and one that normalises to zero gives the identity. The half angle
// is what the product with a vector needs: 90 degrees about +y gives (0, 0.7071, 0, 0.7071).
Quaternion Quaternion::AngleAxis(float deg, const Vector3& axis) {
  Vector3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0.f) return Identity();
  float half = deg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Normalized() const {
  float m = std::sqrt(Dot(*this, *this));
  if (m < 1e-9f) return Identity();
  return {x / m, y / m, z / m, w / m};
}

// Dividing the conjugate by the squared length makes this a true inverse for lengths other than 1:
// (0, 0, 0, 2) gives w = 2 / 4 = 0.5.
Quaternion Quaternion::Inverse(const Quaternion& q) {
  float n = Dot(q, q);
  if (n < 1e-12f) return Identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float cosTheta = Dot(a, b);
  // Flipping one end when the two lie in opposite halves makes the blend take the shorter way
  // round.
  if (cosTheta < 0.f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  float k0, k1;
  // For nearly equal ends sin(theta) approaches zero and the division below would break down, so
  // plain linear weights are used; the final normalisation restores the length.
  if (cosTheta > 0.9995f) {
    k0 = 1.f - t;
    k1 = t;
  } else {
    float theta = std::acos(std::min(cosTheta, 1.f));
    float s = std::sin(theta);
    k0 = std::sin((1.f - t) * theta) / s;
    k1 = std::sin(t * theta) / s;
  }
  return Quaternion{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1}.Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// The absolute value gives the smaller turn, 0 to 180 degrees, and the cap keeps rounding from
// pushing acos out of its domain. Differences under about 0.16 degrees read as exactly 0.
float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.f);
  return d > 0.999999f ? 0.f : 2.f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
  Vector3 f = forwardIn.Normalized();
  if (f.SqrMagnitude() == 0.f) return Identity();
  Vector3 r = Vector3::Cross(upIn, f);
  if (r.SqrMagnitude() < 1e-10f) {
    // Looking along the up axis: pick any right axis perpendicular to forward.
    r = Vector3::Cross(std::fabs(f.x) < 0.9f ? Vector3::Right() : Vector3::Forward(), f);
    // Turns the helper into the part of the chosen axis perpendicular to forward: looking straight
    // up gives a right of +x.
    r = Vector3::Cross(f, r);
  }
  r = r.Normalized();
  Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix columns: r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times one component, chosen to be well away from zero. Looking
  // along -z with y up has trace -1, so the y branch runs with s = 4 and gives (0, 1, 0, 0).
  if (trace > 0.f) {
    float s = std::sqrt(trace + 1.f) * 2.f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.Normalized(), b = to.Normalized();
  float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return Identity();
  // Opposite directions have no cross product to turn about, so any perpendicular axis serves; up
  // replaces right when the direction lies along x.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin and w is 1 + cos, which normalise to the sine and cosine of
  // the half angle without any trigonometry.
  return Quaternion{c.x, c.y, c.z, 1.f + d}.Normalized();
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of Euler(): q = qy * qx * qz.
  Quaternion q = Normalized();
  float sinX = 2.f * (q.w * q.x - q.y * q.z);
  sinX = std::clamp(sinX, -1.f, 1.f);
  float ex, ey, ez;
  // Within about a quarter degree of straight up or down, y and z turn about the same axis and
  // cannot be told apart, so the whole turn goes to y.
  if (std::fabs(sinX) > 0.99999f) {
    ex = std::copysign(90.f, sinX);
    ey = std::atan2(2.f * (q.w * q.y - q.x * q.z), 1.f - 2.f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
    ez = 0.f;
  } else {
    ex = std::asin(sinX) * Mathf::Rad2Deg;
    ey = std::atan2(2.f * (q.w * q.y + q.x * q.z), 1.f - 2.f * (q.x * q.x + q.y * q.y)) * Mathf::Rad2Deg;
    ez = std::atan2(2.f * (q.w * q.z + q.x * q.y), 1.f - 2.f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
  }
  auto wrap = [](float a) {
    a = std::fmod(a, 360.f);
    if (a < 0.f) a += 360.f;
    return a;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace engine

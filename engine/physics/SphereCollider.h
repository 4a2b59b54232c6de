#pragma once
#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"

namespace engine {

// A sphere round `center`; a radius of 0 means "from the mesh" (half its largest extent). Under
// a non-uniform scale the largest axis scale applies.
class SphereCollider : public Collider {
 public:
  static void Describe(ClassBuilder<SphereCollider>& b);
  float radius = 0.f;

  Vector3 Inertia(float mass, const Vector3& s) const override {
    const float r = (radius > 0.f ? radius : 0.5f) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    const float i = 0.4f * mass * r * r;
    return {i, i, i};
  }

 protected:
  ColliderShape BuildShape(const Matrix4x4& m) const override { return ColliderShape::Sphere(m, center, radius); }
  Vector3 SizeKey() const override { return {radius, 0.f, 0.f}; }
  bool SizeGiven() const override { return radius > 0.f; }
  void SetSizeFromBounds(const Vector3& s) override { radius = std::max({s.x, s.y, s.z}) * 0.5f; }
};

}  // namespace engine

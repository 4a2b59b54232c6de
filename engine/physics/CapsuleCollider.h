#pragma once
#include <algorithm>

#include "engine/physics/Collider.h"

namespace engine {

// A capsule along the local axis `axis` (0 x, 1 y, 2 z); `height` is the whole length with
// both caps. Radius and height of 0 mean "from the mesh".
class CapsuleCollider : public Collider {
 public:
  static void Describe(ClassBuilder<CapsuleCollider>& b);
  float radius = 0.f;
  float height = 0.f;
  int axis = 1;

  // Close enough for spin: the capsule's bounding box.
  Vector3 Inertia(float mass, const Vector3& lossyScale) const override {
    const int d = axis < 0 || axis > 2 ? 1 : axis;
    const float r = radius > 0.f ? radius : 0.5f;
    Vector3 s{2.f * r, 2.f * r, 2.f * r};
    s[d] = std::max(height, 2.f * r);
    return BoxInertia(mass, Vector3::Scale(s, lossyScale));
  }

 protected:
  ColliderShape BuildShape(const Matrix4x4& m) const override {
    return ColliderShape::Capsule(m, center, radius, height, axis);
  }
  Vector3 SizeKey() const override { return {radius, height, static_cast<float>(axis)}; }
  bool SizeGiven() const override { return radius > 0.f || height > 0.f; }
  void SetSizeFromBounds(const Vector3& s) override {
    int d = axis < 0 || axis > 2 ? 1 : axis;
    height = s[d];
    radius = std::max(s[(d + 1) % 3], s[(d + 2) % 3]) * 0.5f;
  }
};

}  // namespace engine

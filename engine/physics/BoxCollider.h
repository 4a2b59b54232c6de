#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box, `size` in local units round `center`; a zero size means "from the mesh".
class BoxCollider : public Collider {
 public:
  static void Describe(ClassBuilder<BoxCollider>& b);
  Vector3 size = Vector3::Zero();

  Vector3 Inertia(float mass, const Vector3& lossyScale) const override {
    return BoxInertia(mass, Vector3::Scale(size == Vector3::Zero() ? Vector3::One() : size, lossyScale));
  }

 protected:
  ColliderShape BuildShape(const Matrix4x4& m) const override { return ColliderShape::Box(m, center, size); }
  Vector3 SizeKey() const override { return size; }
  bool SizeGiven() const override { return !(size == Vector3::Zero()); }
  void SetSizeFromBounds(const Vector3& s) override { size = s; }
};

}  // namespace engine

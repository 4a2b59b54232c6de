#pragma once
#include <cstdint>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Vector3.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

// The base of the box, sphere and capsule colliders: a volume on a scene object that ray casts
// hit and that reports trigger contacts (Component::OnTriggerContact) to the components of its
// object. It counts only while its object is active and the collider is enabled. A collider whose
// size content left unset takes it from the object's mesh bounds on first use (a unit size when
// the object has no mesh). A collider that is not a trigger is solid: bodies moving with a
// dynamic RigidBody bounce off the solid colliders that do not (PhysicsWorld), by the surfaces'
// `bounciness` (0 none, 1 all the speed back; the larger of the two counts) and `friction` (the
// two multiplied, square root taken).
class Collider : public Component {
 public:
  static void Describe(ClassBuilder<Collider>& b);

  bool trigger = false;
  Vector3 center = Vector3::Zero();  // local
  float bounciness = 0.f;
  float friction = 0.6f;

  ~Collider() override;
  void OnCreated() override;
  void OnActivated() override;
  // Switching a collider off ends its overlaps at once, so that switching it on again reports
  // them anew even within one frame.
  void OnDeactivated() override;

  // Increases in creation order; equal ray hits go to the lower one.
  uint64_t Serial() const { return serial_; }
  // Active in the hierarchy, enabled and not being destroyed.
  bool Participates() const { return IsActiveAndEnabled() && !IsDestroyed() && !Owner().IsDestroyed(); }
  // Built again only when the object's world pose (Transform::WorldStamp), the centre or the
  // size changed since the last time.
  const ColliderShape& WorldShape() {
    if (Owner().transform.WorldStamp() == shapeStamp_ && Mathf::SameBits(center, shapeCenter_) &&
        Mathf::SameBits(SizeKey(), shapeSize_))
      return shape_;
    return BuildWorldShape();
  }
  // The rigid body this collider moves with: on its object or the nearest ancestor (looked up
  // again after a change of the lineage of its object or an ancestor: Transform::LineageVersion).
  RigidBody* AttachedBody() const { return bodyVersion_ == Transform::LineageVersion() ? body_ : FindBody(); }
  // Takes the size (and, when none is set, the centre) from the local bounds of the mesh of the
  // object's MeshRenderer now; a unit size without one.
  void FitToMesh();
  // Moments of inertia about the local axes of a body of `mass` with this volume, under
  // `lossyScale`.
  virtual Vector3 Inertia(float mass, const Vector3& lossyScale) const = 0;
  static Vector3 BoxInertia(float mass, const Vector3& size);
  // The number the next shape built (by any collider) will carry.
  static uint64_t NextShapeBuild();

 protected:
  Collider();
  virtual ColliderShape BuildShape(const Matrix4x4& localToWorld) const = 0;
  virtual bool SizeGiven() const = 0;
  virtual void SetSizeFromBounds(const Vector3& size) = 0;
  // The size fields as one vector, to tell whether the shape must be built again.
  virtual Vector3 SizeKey() const = 0;

 private:
  friend class PhysicsWorld;
  const ColliderShape& BuildWorldShape();
  RigidBody* FindBody() const;
  PhysicsWorld* world_ = nullptr;
  uint64_t serial_;
  bool sizeResolved_ = false;
  // The world shape as last built, and what it was built from.
  ColliderShape shape_;
  uint64_t shapeStamp_ = 0;
  uint64_t shapeBasis_ = 0;  // Transform::BasisStamp the shape's axes and extents were made at
  // Which build of any collider's shape this one is (they count up together), and where the
  // shape was before it: a resting body wakes when a solid near it moved.
  uint64_t shapeBuild_ = 0;
  Vector3 priorMin_, priorMax_;
  Vector3 shapeCenter_, shapeSize_;
  mutable RigidBody* body_ = nullptr;
  mutable uint64_t bodyVersion_ = 0;
};

}  // namespace engine

/*
 * Ties a collider to the physics world of its scene and caches its world shape and rigid body.
 * Creation joins the world, switching on and off is passed on to it, and destruction leaves it.
 * BuildWorldShape is the slow path behind WorldShape: it settles the size once, then moves or
 * rebuilds the shape if the pose, centre or size changed.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {
// Both counters start at 1, which leaves shapeBuild_ 0 to mean that no shape was built yet.
uint64_t gNextSerial = 1;
uint64_t gNextShapeBuild = 1;
}

uint64_t Collider::NextShapeBuild() { return gNextShapeBuild; }

void Collider::Describe(ClassBuilder<Collider>& b) {
  b.Name("Collider")
      .Field("trigger", &Collider::trigger)
      .Field("center", &Collider::center)
      .Field("bounciness", &Collider::bounciness)
      .Field("friction", &Collider::friction);
}

Collider::Collider() : serial_(gNextSerial++) {}

Collider::~Collider() {
  if (world_) world_->Remove(*this);
}

void Collider::OnCreated() {
  // Only live scenes run OnCreated, so templates never join a world.
  if (Scene* s = GetScene()) PhysicsWorld::For(*s).Add(*this);
}

void Collider::OnActivated() {
  if (world_) world_->SwitchedOn(*this);
}

void Collider::OnDeactivated() {
  if (!world_) return;
  world_->ForgetContacts(*this);
  world_->SwitchedOff(*this);
}

const ColliderShape& Collider::BuildWorldShape() {
  if (!sizeResolved_) {
    sizeResolved_ = true;
    if (!SizeGiven()) FitToMesh();
  }
  const Transform& t = Owner().transform;
  const uint64_t stamp = t.WorldStamp();
  const Vector3 size = SizeKey();
  const bool sameLocal = Mathf::SameBits(center, shapeCenter_) && Mathf::SameBits(size, shapeSize_);
  if (stamp != shapeStamp_ || !sameLocal) {
    const bool built = shapeBuild_ != 0;
    // Saved before Move or BuildShape overwrites the bounds.
    priorMin_ = built ? shape_.min : Vector3::Zero();
    priorMax_ = built ? shape_.max : Vector3::Zero();
    // A collider that only moved keeps its axes and extents (the most common change: a tile
    // shifting down its column, a coin flying flat).
    const uint64_t basis = t.BasisStamp();
    // Move stands last because it changes the shape, so it may run only once the other conditions
    // hold. A capsule refuses it and is rebuilt.
    const bool moved = built && sameLocal && basis == shapeBasis_ && shape_.Move(t.LocalToWorld(), center);
    if (!moved) shape_ = BuildShape(t.LocalToWorld());
    shapeBasis_ = basis;
    // A first build came from nowhere: its prior bounds equal the new ones.
    if (!built) priorMin_ = shape_.min, priorMax_ = shape_.max;
    shapeBuild_ = gNextShapeBuild++;
    shapeStamp_ = stamp;
    shapeCenter_ = center;
    shapeSize_ = size;
  }
  return shape_;
}

RigidBody* Collider::FindBody() const {
  if (bodyVersion_ == 0 || GetTransform().LineageChangedSince(bodyVersion_))
    body_ = Owner().GetComponentInParent<RigidBody>();
  // Stored even when the old body still holds, so that AttachedBody takes its short path until the
  // next lineage change.
  bodyVersion_ = Transform::LineageVersion();
  return body_;
}

Vector3 Collider::BoxInertia(float m, const Vector3& s) {
  // Solid box formula: mass 12 and size (1, 2, 3) give (13, 10, 5).
  return {m / 12.f * (s.y * s.y + s.z * s.z), m / 12.f * (s.x * s.x + s.z * s.z), m / 12.f * (s.x * s.x + s.y * s.y)};
}

void Collider::FitToMesh() {
  sizeResolved_ = true;
  const MeshRenderer* renderer = Owner().GetComponent<MeshRenderer>();
  if (renderer && renderer->mesh && !renderer->mesh->GetBounds().Empty()) {
    const Bounds& bounds = renderer->mesh->GetBounds();
    // A centre that was set explicitly is kept.
    if (center == Vector3::Zero()) center = bounds.Center();
    SetSizeFromBounds(bounds.Size());
  } else {
    SetSizeFromBounds(Vector3::One());
  }
}

}  // namespace engine

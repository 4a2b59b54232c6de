/*
 * Turns the forces, torques and gravity acting on a body into velocity, and velocity into a new
 * pose. Continuous forces and torques gather in force_ and torque_ until Integrate uses them,
 * while impulses and velocity changes act on the velocities at once. Angular work goes through the
 * inertia of the object's collider, taken in the body's local axes. The body enters its scene's
 * PhysicsWorld on creation and leaves it on destruction.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void RigidBody::Describe(ClassBuilder<RigidBody>& b) {
  b.Name("RigidBody")
      .Field("mass", &RigidBody::mass)
      .Field("drag", &RigidBody::drag)
      .Field("angularDrag", &RigidBody::angularDrag)
      .Field("gravity", &RigidBody::gravity)
      .Field("kinematic", &RigidBody::kinematic)
      .Field("velocity", &RigidBody::velocity)
      .Field("angularVelocity", &RigidBody::angularVelocity)
      .Field("maxAngularSpeed", &RigidBody::maxAngularSpeed);
}

RigidBody::~RigidBody() {
  // The colliders below no longer move with it (components are only ever made on an object).
  GetTransform().NoteLineageChange();
  if (world_) world_->Remove(*this);
}

void RigidBody::OnCreated() {
  if (Scene* s = GetScene()) PhysicsWorld::For(*s).Add(*this);
}

void RigidBody::DumpState(nlohmann::json& out) const {
  Vector3 p = GetTransform().Position();
  out["position"] = {p.x, p.y, p.z};
  out["velocity"] = {velocity.x, velocity.y, velocity.z};
  out["kinematic"] = kinematic;
  out["asleep"] = asleep_;
}

// A mass of 0 or below would divide by zero; the smallest mass stands in for it.
float RigidBody::SafeMass() const { return std::isfinite(mass) ? std::max(mass, 1e-7f) : 1.f; }

void RigidBody::AddForce(const Vector3& force, ForceKind kind) {
  if (kinematic) return;
  switch (kind) {
    case ForceKind::Force: force_ += force; break;
    case ForceKind::Impulse: velocity += force / SafeMass(); break;
    case ForceKind::Velocity: velocity += force; break;
  }
}

void RigidBody::AddTorque(const Vector3& torque, ForceKind kind) {
  if (kinematic) return;
  switch (kind) {
    case ForceKind::Force: torque_ += torque; break;
    case ForceKind::Impulse: angularVelocity += InverseInertiaTimes(torque); break;
    case ForceKind::Velocity: angularVelocity += torque; break;
  }
}

Vector3 RigidBody::LocalInertia() const { return InertiaWith(Owner().GetComponent<Collider>()); }

// Without a collider the body turns like a box with the object's world scale as its size.
Vector3 RigidBody::InertiaWith(const Collider* collider) const {
  const Vector3 scale = GetTransform().LossyScale();
  return collider ? collider->Inertia(SafeMass(), scale) : Collider::BoxInertia(SafeMass(), scale);
}

// Inertia is held per local axis, so the vector is turned into local space, divided axis by axis
// and turned back. The floor of 1e-9 keeps a flat or zero-scaled axis from dividing by zero.
Vector3 RigidBody::InverseInertiaTimes(const Vector3& world) const {
  Quaternion r = GetTransform().Rotation();
  Vector3 local = Quaternion::Inverse(r) * world;
  Vector3 inertia = LocalInertia();
  for (int i = 0; i < 3; ++i) local[i] /= std::max(inertia[i], 1e-9f);
  return r * local;
}

// When a step is taken in parts, endOfStep is false for the earlier ones, so the gathered force
// acts in each part for that part's dt.
void RigidBody::Integrate(float dt, const Vector3& worldGravity, bool endOfStep) {
  if (kinematic || dt <= 0.f) {
    force_ = torque_ = Vector3::Zero();
    return;
  }
  Transform& t = GetTransform();
  Vector3 acceleration = force_ / SafeMass();
  if (gravity) acceleration += worldGravity;
  velocity += acceleration * dt;
  // Dividing keeps the factor above zero however large drag * dt gets, so drag never reverses the
  // motion: drag 2 with dt 0.5 halves the velocity.
  if (drag > 0.f) velocity *= 1.f / (1.f + drag * dt);
  if (!(torque_ == Vector3::Zero())) angularVelocity += InverseInertiaTimes(torque_) * dt;
  if (angularDrag > 0.f) angularVelocity *= 1.f / (1.f + angularDrag * dt);
  float spin = angularVelocity.Magnitude();
  if (spin > maxAngularSpeed && spin > 0.f) {
    // A negative limit counts as zero and stops the spin.
    angularVelocity *= std::max(maxAngularSpeed, 0.f) / spin;
    spin = angularVelocity.Magnitude();
  }
  if (endOfStep) force_ = torque_ = Vector3::Zero();
  // The velocity already includes this step's acceleration: from rest, 10 units of acceleration
  // over dt 0.1 give velocity 1 and a move of 0.1.
  t.SetPosition(t.Position() + velocity * dt);
  // The axis is angularVelocity / spin, so a near-zero spin is skipped. Multiplying on the left
  // turns about world axes, and normalising stops rounding errors from building up.
  if (spin > 1e-9f)
    t.SetRotation((Quaternion::AngleAxis(spin * dt * Mathf::Rad2Deg, angularVelocity / spin) * t.Rotation()).Normalized());
}

}  // namespace engine

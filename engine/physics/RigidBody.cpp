#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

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

Vector3 RigidBody::LocalInertia() const {
  float m = SafeMass();
  Vector3 s = Vector3::One();
  for (auto& c : Owner().Components()) {
    if (auto* box = dynamic_cast<const BoxCollider*>(c.get())) {
      s = box->size == Vector3::Zero() ? Vector3::One() : box->size;
      break;
    }
    if (auto* sphere = dynamic_cast<const SphereCollider*>(c.get())) {
      float r = sphere->radius > 0.f ? sphere->radius : 0.5f;
      float i = 0.4f * m * r * r;
      return {i, i, i};
    }
    if (auto* cap = dynamic_cast<const CapsuleCollider*>(c.get())) {
      // Close enough for spin: the capsule's bounding box.
      int d = cap->axis < 0 || cap->axis > 2 ? 1 : cap->axis;
      float r = cap->radius > 0.f ? cap->radius : 0.5f;
      s = {2.f * r, 2.f * r, 2.f * r};
      s[d] = std::max(cap->height, 2.f * r);
      break;
    }
  }
  s = Vector3::Scale(s, GetTransform().LossyScale());
  return {m / 12.f * (s.y * s.y + s.z * s.z), m / 12.f * (s.x * s.x + s.z * s.z), m / 12.f * (s.x * s.x + s.y * s.y)};
}

Vector3 RigidBody::InverseInertiaTimes(const Vector3& world) const {
  Quaternion r = GetTransform().Rotation();
  Vector3 local = Quaternion::Inverse(r) * world;
  Vector3 inertia = LocalInertia();
  for (int i = 0; i < 3; ++i) local[i] /= std::max(inertia[i], 1e-9f);
  return r * local;
}

void RigidBody::Integrate(float dt, const Vector3& worldGravity) {
  if (kinematic || dt <= 0.f) {
    force_ = torque_ = Vector3::Zero();
    return;
  }
  Transform& t = GetTransform();
  Vector3 acceleration = force_ / SafeMass();
  if (gravity) acceleration += worldGravity;
  velocity += acceleration * dt;
  if (drag > 0.f) velocity *= 1.f / (1.f + drag * dt);
  if (!(torque_ == Vector3::Zero())) angularVelocity += InverseInertiaTimes(torque_) * dt;
  if (angularDrag > 0.f) angularVelocity *= 1.f / (1.f + angularDrag * dt);
  float spin = angularVelocity.Magnitude();
  if (spin > maxAngularSpeed && spin > 0.f) {
    angularVelocity *= std::max(maxAngularSpeed, 0.f) / spin;
    spin = angularVelocity.Magnitude();
  }
  force_ = torque_ = Vector3::Zero();
  t.SetPosition(t.Position() + velocity * dt);
  if (spin > 1e-9f)
    t.SetRotation((Quaternion::AngleAxis(spin * dt * Mathf::Rad2Deg, angularVelocity / spin) * t.Rotation()).Normalized());
}

}  // namespace engine

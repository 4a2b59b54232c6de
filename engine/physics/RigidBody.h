#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class PhysicsWorld;

// How AddForce / AddTorque apply their vector: as a force (or torque) over the next step, or as an
// instant change of momentum (Impulse) or of velocity (Velocity).
enum class ForceKind { Force, Impulse, Velocity };

// A body the physics step moves: gravity, velocity and spin, integrated every step unless it is
// kinematic. Its solid colliders bounce off the solid colliders that move with no dynamic body
// (PhysicsWorld); other bodies it passes through. Forces on a kinematic body are ignored.
class RigidBody : public Component {
 public:
  static void Describe(ClassBuilder<RigidBody>& b);

  float mass = 1.f;
  float drag = 0.f;           // per second, on velocity
  float angularDrag = 0.05f;  // per second, on spin
  bool gravity = true;     // pulled by PhysicsWorld::gravity
  bool kinematic = false;  // moved only by code: not integrated, forces ignored
  Vector3 velocity;         // world units per second
  Vector3 angularVelocity;  // world axis, radians per second
  float maxAngularSpeed = 7.f;

  ~RigidBody() override;
  void OnCreated() override;
  void DumpState(nlohmann::json& out) const override;

  void AddForce(const Vector3& force, ForceKind kind = ForceKind::Force);
  void AddTorque(const Vector3& torque, ForceKind kind = ForceKind::Force);
  // One integration step of `dt` seconds (the physics world calls it). The forces added since
  // the last step act over it; a step split into parts passes `endOfStep` false for all but the
  // last, so that they act over each part.
  void Integrate(float dt, const Vector3& worldGravity, bool endOfStep = true);
  // Moments of inertia about the local axes, from the first collider on the object (a unit
  // cube without one), scaled by the mass.
  Vector3 LocalInertia() const;
  // The same from a given collider of the body (none: a unit cube).
  Vector3 InertiaWith(const Collider* collider) const;
  float InverseMass() const { return 1.f / SafeMass(); }
  // Lying still on solids, not stepped until something wakes it.
  bool Asleep() const { return asleep_; }

 private:
  friend class PhysicsWorld;
  float SafeMass() const;
  Vector3 InverseInertiaTimes(const Vector3& worldVector) const;
  PhysicsWorld* world_ = nullptr;
  Vector3 force_;
  Vector3 torque_;
  // A body that lay still on solids for a while is left alone until something touches it: a
  // force, a velocity or pose set by code, or a solid near it that moved or went away.
  int stillSteps_ = 0;
  bool asleep_ = false;
  uint64_t sleptAtStamp_ = 0;  // the transform's world stamp when it fell asleep
  bool sleptWithGravity_ = true;
};

}  // namespace engine

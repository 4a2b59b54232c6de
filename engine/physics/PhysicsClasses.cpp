/*
 * Registers the collider types and the rigid body through one RegisterClass call per type; a
 * further physics component needs its own call in Register.
 */
#include "engine/physics/PhysicsClasses.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void PhysicsClasses::Register() {
  RegisterClass<Collider>();
  RegisterClass<BoxCollider>();
  RegisterClass<SphereCollider>();
  RegisterClass<CapsuleCollider>();
  RegisterClass<RigidBody>();
}

}  // namespace engine

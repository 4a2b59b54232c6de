#pragma once

namespace engine {

// Makes the physics components known to content by name: "BoxCollider", "SphereCollider",
// "CapsuleCollider", "RigidBody".
struct PhysicsClasses {
  static void Register();
};

}  // namespace engine

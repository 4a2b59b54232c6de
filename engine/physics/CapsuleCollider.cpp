/*
 * Registers the capsule's radius, height and axis by name, on top of what Collider describes.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& b) {
  b.Name("CapsuleCollider")
      .Inherit<Collider>()
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("axis", &CapsuleCollider::axis);
}

}  // namespace engine

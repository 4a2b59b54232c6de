/*
 * Registers the sphere collider's name, base class and `radius` field with the class builder.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::Describe(ClassBuilder<SphereCollider>& b) {
  b.Name("SphereCollider").Inherit<Collider>().Field("radius", &SphereCollider::radius);
}

}  // namespace engine

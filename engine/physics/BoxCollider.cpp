/*
 * Registers the box's size beside the fields inherited from Collider.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::Describe(ClassBuilder<BoxCollider>& b) {
  b.Name("BoxCollider").Inherit<Collider>().Field("size", &BoxCollider::size);
}

}  // namespace engine

#pragma once
#include "engine/core/Vector3.h"

namespace engine {

class Collider;

// Where a ray cast met a collider.
struct RayHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.f;
  Collider* collider = nullptr;
};

}  // namespace engine

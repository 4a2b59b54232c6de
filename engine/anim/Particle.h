#pragma once
#include "engine/core/Vector3.h"

namespace engine {

// One live particle of a ParticleBurst, in world space.
struct Particle {
  Vector3 position;
  Vector3 velocity;
  float age = 0.f;
  float lifetime = 1.f;

  float LifeFraction() const { return lifetime > 0.f ? age / lifetime : 1.f; }
};

}  // namespace engine

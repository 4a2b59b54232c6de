#pragma once

namespace engine {

// Makes "StateAnimator" and "ParticleBurst" known to content by name.
struct AnimClasses {
  static void Register();
};

}  // namespace engine

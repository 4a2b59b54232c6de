#pragma once

namespace engine {

// Makes "SplinePath" known to content by name.
struct SplineClasses {
  static void Register();
};

}  // namespace engine

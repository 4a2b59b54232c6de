#pragma once
#include <ostream>

#include "engine/core/Vector3.h"

namespace engine {

// A half line: where it starts and which way it goes (unit length when made by a camera).
struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::Forward();

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

inline std::ostream& operator<<(std::ostream& o, const Ray& r) {
  return o << "Ray(" << r.origin << " -> " << r.direction << ")";
}

}  // namespace engine

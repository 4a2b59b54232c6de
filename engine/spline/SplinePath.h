#pragma once
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/spline/Spline.h"

namespace engine {

// Splines placed in the scene: one or more paths in this object's local space. Positions and
// tangents come out in world space; `index` picks the path (0, the first, by default). An index
// out of range, or a holder without paths, gives zero vectors and lengths.
class SplinePath : public Component {
 public:
  static void Describe(ClassBuilder<SplinePath>& b);

  std::vector<Spline> splines;

  const Spline* Get(int index = 0) const;
  Vector3 Position(float t, int index = 0) const;
  Vector3 Tangent(float t, int index = 0) const;
  // In the path's own units, without this object's scale.
  float Length(int index = 0) const;
  // As placed in the world, with this object's transform.
  float WorldLength(int index = 0) const;
  // Every path of this object, in the world.
  float TotalWorldLength() const;
  // Every path of every holder in the set.
  static float TotalWorldLength(const std::vector<const SplinePath*>& paths);
};

}  // namespace engine

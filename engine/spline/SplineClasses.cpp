/*
 * Passes SplinePath to RegisterClass, the one class registered here.
 */
#include "engine/spline/SplineClasses.h"

#include "engine/core/SceneObject.h"
#include "engine/spline/SplinePath.h"

namespace engine {

void SplineClasses::Register() { RegisterClass<SplinePath>(); }

}  // namespace engine

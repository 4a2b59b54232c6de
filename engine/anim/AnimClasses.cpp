/*
 * Calls RegisterClass for each of the two component types, StateAnimator before ParticleBurst.
 */
#include "engine/anim/AnimClasses.h"

#include "engine/anim/ParticleBurst.h"
#include "engine/anim/StateAnimator.h"
#include "engine/core/SceneObject.h"

namespace engine {

void AnimClasses::Register() {
  RegisterClass<StateAnimator>();
  RegisterClass<ParticleBurst>();
}

}  // namespace engine

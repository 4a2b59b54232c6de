#pragma once
#include "engine/anim/AnimValue.h"
#include "engine/content/ClassBuilder.h"

namespace engine {

// One key of an animation track: {"time": 0.25, "value": [0, 1, 0]}.
struct AnimKey {
  float time = 0.f;
  AnimValue value;

  static void Describe(ClassBuilder<AnimKey>& b) {
    b.Name("AnimKey").Field("time", &AnimKey::time).Field("value", &AnimKey::value);
  }
};

}  // namespace engine

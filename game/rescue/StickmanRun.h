#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace game {

// The running copy of a saved figure: dashes straight to the far side of the room (z = 20, at
// height 0) and vanishes there.
class StickmanRun : public engine::Component {
 public:
  static constexpr float kFarZ = 20.f;

  float speed = 6.67f;  // units per second
  engine::Vector3 targetPosition;

  void OnFirstFrame() override;
  void OnFrame() override;
  static void Describe(engine::ClassBuilder<StickmanRun>& b);
};

}  // namespace game

#pragma once

namespace engine {

// Runs the scene's tweens (placeholder until the tween library lands).
class TweenManager {
 public:
  void Step(float deltaTime) {}
  void Clear() {}
};

}  // namespace engine

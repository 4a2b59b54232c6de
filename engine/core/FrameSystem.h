#pragma once

namespace engine {

// An engine service that takes part in the frame at a fixed place (see Scene::Frame): input
// dispatch, the physics step, rendering.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void InputPhase() {}
  virtual void PhysicsPhase() {}
  virtual void RenderPhase() {}
};

}  // namespace engine

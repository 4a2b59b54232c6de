#pragma once
#include "engine/core/FrameSystem.h"

namespace engine {

class Scene;
class UiDrawList;

// Gets what a frame of `scene` draws ready before it is drawn: the picture files still to be
// decoded and the font atlases still to be baked, side by side on worker threads. The first frame
// after a launch thereby waits for the largest of them instead of all of them in a row.
//
// As a frame system (added to the scene after the UI and before the renderer) it does so for the
// first frame drawn with a GL context live, the window's first, and stands aside afterwards.
class DrawWarmup : public FrameSystem {
 public:
  explicit DrawWarmup(Scene& scene) : scene_(scene) {}
  void RenderPhase() override;
  bool Done() const { return done_; }

  // `ui`: this frame's UI, when there is one.
  static void Prepare(const Scene& scene, const UiDrawList* ui);

 private:
  Scene& scene_;
  bool done_ = false;
};

}  // namespace engine

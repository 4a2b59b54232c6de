#pragma once

namespace engine {

class Scene;
class UiDrawList;

// Gets what a frame of `scene` draws ready before it is drawn: the picture files still to be
// decoded and the font atlases still to be baked, side by side on worker threads. The first frame
// after a launch thereby waits for the largest of them instead of all of them in a row.
class DrawWarmup {
 public:
  // `ui`: this frame's UI, when there is one.
  static void Prepare(const Scene& scene, const UiDrawList* ui);
};

}  // namespace engine

#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"

namespace game {

// On a saved figure's running copy: the copy runs on to far behind its room, where the camera,
// looking down over the back wall, would show it crossing the empty backdrop on tall screens. Its
// look is switched off once it has passed through the farthest solid ahead of where it started
// (the room's back wall); the copy itself runs on and ends as before. With nothing solid ahead it
// stays visible.
class RunnerVanish : public engine::Component {
 public:
  // How far past the wall's near face the copy still shows: the wall hides it from there on.
  float margin = 0.5f;
  // The height above the copy's feet at which it looks for the wall.
  float probeHeight = 0.6f;

  void OnFirstFrame() override;
  void OnFrame() override;
  static void Describe(engine::ClassBuilder<RunnerVanish>& b);

 private:
  bool hasWall_ = false;
  bool hidden_ = false;
  float vanishZ_ = 0.f;
};

}  // namespace game

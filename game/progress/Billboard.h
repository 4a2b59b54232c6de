#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

namespace game {

// Keeps its object (a label, an icon, a flat sprite) turned the way the main camera looks, so
// that it always faces the viewer. Turns after every per-frame step, so a camera moved this
// frame is followed in the same frame. Without a main camera it leaves its object as it is.
class Billboard : public engine::Component {
 public:
  // The main camera, taken on the first frame.
  engine::Ref<engine::Camera> cam;

  void OnFirstFrame() override;
  void OnAfterFrame() override;

  static void Describe(engine::ClassBuilder<Billboard>& b);
};

}  // namespace game

#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class UiLabel;
}  // namespace engine

namespace game {

// On each lock visual: hands the visual's counter label and its two halves to the lock showing it.
class LockColor : public engine::Component {
 public:
  engine::Ref<engine::UiLabel> counter;
  engine::Ref<engine::SceneObject> lock_top;
  engine::Ref<engine::SceneObject> lock_bottom;

  static void Describe(engine::ClassBuilder<LockColor>& b);
};

}  // namespace game

#pragma once
#include <functional>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"

namespace game {

// On every field tile: a press on the tile's collider calls the callback the field bound to the
// tile's current cell, unless UI lies under the pointer.
class ClickDetector : public engine::Component {
 public:
  std::function<void()> OnClickCallback;

  void OnPointerPress() override;
  static void Describe(engine::ClassBuilder<ClickDetector>& b);
};

}  // namespace game

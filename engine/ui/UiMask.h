#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"

namespace engine {

// Clips the element's descendants to its rectangle: nothing of them shows outside it, and presses
// outside it miss them (a scroll view's viewport).
class UiMask : public Component {
 public:
  static void Describe(ClassBuilder<UiMask>& b) { b.Name("UiMask"); }
};

}  // namespace engine

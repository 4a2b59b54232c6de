#pragma once
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

class UiGraphic;

// The UI ray cast, for game code: which raycast target (an active, enabled image or label marked
// as a target, inside its masks) lies under a screen point, across every canvas of the current
// scene's UiSystem. Screen canvases come first (higher sort order on top), then world canvases
// nearest first; within a canvas later siblings and children lie over earlier ones. Without a
// UiSystem nothing is ever under the pointer.
class UiInput {
 public:
  // At the pointer as the UI last saw it (during a press: where it went down).
  static bool IsPointerOverUi();
  static UiGraphic* TopAtPointer();
  static Vector2 PointerPosition();

  static bool IsOverUi(Vector2 screen);
  static UiGraphic* TopAt(Vector2 screen);
  // Every target under the point, top first.
  static void RaycastAll(Vector2 screen, std::vector<UiGraphic*>& out);
};

}  // namespace engine

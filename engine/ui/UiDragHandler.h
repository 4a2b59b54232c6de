#pragma once
#include "engine/core/Vector2.h"

namespace engine {

// A pointer drag as the UI reports it, in screen pixels (origin bottom-left, y up).
struct UiPointerEvent {
  Vector2 position;       // where the pointer is now
  Vector2 delta;          // how far it moved since the last event of this drag
  Vector2 pressPosition;  // where it went down
};

// Mixed into a component that takes drags on its element (a scroll view, a drum turned by
// swipes). A drag starts once the pointer, pressed on the element or inside it, has moved a few
// pixels; the nearest active and enabled handler on the pressed element or its ancestors gets it.
// OnDragBegin comes first and is followed at once by an OnDrag for the same move; OnDragEnd comes
// on release. A handler that is disabled or goes inactive during the drag hears nothing more of it.
// Each call is a dispatch boundary.
class UiDragHandler {
 public:
  virtual ~UiDragHandler() = default;
  virtual void OnDragBegin(const UiPointerEvent& event) {}
  virtual void OnDrag(const UiPointerEvent& event) {}
  virtual void OnDragEnd(const UiPointerEvent& event) {}
};

}  // namespace engine

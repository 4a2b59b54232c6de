#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiBounds.h"
#include "engine/ui/UiDragHandler.h"

namespace engine {

class UiRect;

// A vertical scroll view: `content` (usually a child of the viewport) moves up and down behind
// `viewport` (none: the scroll view's own rectangle; give the viewport a UiMask to clip).
// The normalised position is 1 with the content's top at the viewport's top and 0 with its
// bottom at the viewport's bottom. Dragging moves the content with the pointer and keeps it
// inside those ends; a content no taller than the viewport stays at the top. Released, the
// content glides on and slows (`decelerationRate`: the share of its speed left after a second).
class ScrollView : public Component, public UiDragHandler {
 public:
  Ref<UiRect> content;
  Ref<UiRect> viewport;
  bool inertia = true;
  float decelerationRate = 0.135f;

  float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);
  // The content's and the viewport's rectangles in the viewport's own units.
  UiBounds ContentBounds() const;
  UiBounds ViewBounds() const;
  float Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = 0.f; }
  bool IsDragging() const { return dragging_; }

  void OnDragBegin(const UiPointerEvent& event) override;
  void OnDrag(const UiPointerEvent& event) override;
  void OnDragEnd(const UiPointerEvent& event) override;
  void OnFrame() override;
  void OnDeactivated() override;
  void DumpState(nlohmann::json& out) const override;

  static void Describe(ClassBuilder<ScrollView>& b);

 private:
  const UiRect* Viewport() const;
  // Content units per viewport unit along y, and content-parent units per screen pixel; false
  // when a zero scale leaves no answer.
  bool ParentUnitsPerViewportUnit(float& out) const;
  bool ParentUnitsPerPixel(float& out) const;
  // Keeps the content between its ends; true when it had to be moved back.
  bool ClampContent();

  bool dragging_ = false;
  float dragStartY_ = 0;       // content anchored y when the drag began
  float dragPointerY_ = 0;     // pointer y when the drag began
  float lastY_ = 0;
  float velocity_ = 0;         // content-parent units per second
};

}  // namespace engine

/*
 * Scrolls by changing the content's anchored y, while positions are judged in the viewport's own
 * units; two scale helpers turn viewport units and pointer pixels into units of the content's
 * parent. OnDragBegin records the start, OnDrag moves, clamps and measures velocity_, and OnFrame
 * spends that velocity once dragging_ is off.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UiRect.h"

namespace engine {

const UiRect* ScrollView::Viewport() const {
  if (const UiRect* v = viewport.Get()) return v;
  return Owner().GetComponent<UiRect>();
}

UiBounds ScrollView::ViewBounds() const {
  const UiRect* v = Viewport();
  return v ? v->Rect() : UiBounds{};
}

// Maps two opposite canvas corners into the viewport's space and sorts them again, because a
// negative scale swaps them. A missing rect or a space that cannot be inverted yields the zero
// rectangle.
UiBounds ScrollView::ContentBounds() const {
  const UiRect* c = content.Get();
  const UiRect* v = Viewport();
  if (!c || !v) return {};
  UiBounds inCanvas = c->CanvasBounds();
  UiSpace vs = v->CanvasSpace();
  Vector2 a, b;
  if (!vs.Inverse(inCanvas.Min(), a) || !vs.Inverse(inCanvas.Max(), b)) return {};
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

float ScrollView::VerticalNormalizedPosition() const {
  UiBounds cb = ContentBounds(), vb = ViewBounds();
  float hidden = cb.Height() - vb.Height();
  // Equal heights would divide by almost zero, so the top edges decide instead. A shorter content
  // works with a negative value: height 60 with its bottom at 40 in a viewport from 0 to 100 gives
  // -40 / -40 = 1.
  if (std::fabs(hidden) < 1e-4f) return cb.yMax >= vb.yMax - 1e-4f ? 1.f : 0.f;
  return (vb.yMin - cb.yMin) / hidden;
}

bool ScrollView::ParentUnitsPerViewportUnit(float& out) const {
  const UiRect* c = content.Get();
  const UiRect* v = Viewport();
  if (!c || !v) return false;
  float contentScale = c->CanvasSpace().scale.y, own = c->Scale2().y;
  float viewScale = v->CanvasSpace().scale.y;
  if (own == 0.f || contentScale == 0.f) return false;
  // The content's canvas scale includes its own, so dividing that out leaves the parent's: 3 / 1.5
  // = 2.
  float parentScale = contentScale / own;  // canvas units per content-parent unit
  out = viewScale / parentScale;
  return std::isfinite(out);
}

bool ScrollView::ParentUnitsPerPixel(float& out) const {
  const UiRect* c = content.Get();
  if (!c) return false;
  float contentScale = c->CanvasSpace().scale.y, own = c->Scale2().y;
  if (own == 0.f || contentScale == 0.f) return false;
  // Screen canvases measure canvas space in pixels; a world canvas is taken at one unit a pixel.
  out = own / contentScale;
  return std::isfinite(out);
}

void ScrollView::SetVerticalNormalizedPosition(float value) {
  UiRect* c = content.Get();
  float k;
  if (!c || !std::isfinite(value) || !ParentUnitsPerViewportUnit(k)) return;
  UiBounds cb = ContentBounds(), vb = ViewBounds();
  // With a viewport from 0 to 100 and a content 300 tall, value 1 wants the bottom at -200 and
  // value 0 wants it at 0.
  float wantedMin = vb.yMin - value * (cb.Height() - vb.Height());
  c->SetAnchoredY(c->anchoredPosition.y + (wantedMin - cb.yMin) * k);
}

bool ScrollView::ClampContent() {
  UiBounds cb = ContentBounds(), vb = ViewBounds();
  float v = VerticalNormalizedPosition();
  if (cb.Height() <= vb.Height()) {
    if (std::fabs(v - 1.f) < 1e-4f) return false;
    SetVerticalNormalizedPosition(1.f);
    return true;
  }
  if (v >= 0.f && v <= 1.f) return false;
  SetVerticalNormalizedPosition(Mathf::Clamp01(v));
  return true;
}

void ScrollView::OnDragBegin(const UiPointerEvent& e) {
  UiRect* c = content.Get();
  if (!c) return;
  dragging_ = true;
  velocity_ = 0;
  dragStartY_ = lastY_ = c->anchoredPosition.y;
  // The content follows the finger from where it went down, so that it stays under the finger
  // and a fast move that crosses the drag threshold in one step is not lost.
  dragPointerY_ = e.pressPosition.y;
}

void ScrollView::OnDrag(const UiPointerEvent& e) {
  UiRect* c = content.Get();
  float k;
  if (!dragging_ || !c || !ParentUnitsPerPixel(k)) return;
  // Counted from the start of the drag, not added up per event, so a pointer pulled past an end
  // must come back before the content leaves that end.
  c->SetAnchoredY(dragStartY_ + (e.position.y - dragPointerY_) * k);
  ClampContent();
  float dt = Time::deltaTime;
  if (dt > 0.f) {
    float v = (c->anchoredPosition.y - lastY_) / dt;
    // Measured after clamping, so pushing against an end drains the speed. The averaging smooths
    // jitter: a steady 100 reads 50, 75, 87.5.
    velocity_ = Mathf::Lerp(velocity_, v, 0.5f);
  }
  lastY_ = c->anchoredPosition.y;
}

void ScrollView::OnDragEnd(const UiPointerEvent& e) {
  dragging_ = false;
  if (!inertia) velocity_ = 0;
}

void ScrollView::OnFrame() {
  UiRect* c = content.Get();
  if (dragging_ || !c || velocity_ == 0.f) return;
  float dt = Time::deltaTime;
  float rate = Mathf::Clamp01(decelerationRate);
  // The power of dt keeps the slowdown independent of frame rate: at 0.135, a speed of 1000 falls
  // to 135 after one second, however many frames that took.
  velocity_ *= std::pow(rate, dt);
  if (std::fabs(velocity_) < 1.f || !std::isfinite(velocity_)) {
    velocity_ = 0;
    return;
  }
  c->SetAnchoredY(c->anchoredPosition.y + velocity_ * dt);
  if (ClampContent()) velocity_ = 0;
}

// A handler that goes inactive gets no OnDragEnd, and a dragging_ left set would keep OnFrame from
// gliding.
void ScrollView::OnDeactivated() {
  dragging_ = false;
  velocity_ = 0;
}

void ScrollView::DumpState(nlohmann::json& out) const { out["verticalNormalizedPosition"] = VerticalNormalizedPosition(); }

void ScrollView::Describe(ClassBuilder<ScrollView>& b) {
  b.Name("ScrollView")
      .Field("content", &ScrollView::content)
      .Field("viewport", &ScrollView::viewport)
      .Field("inertia", &ScrollView::inertia)
      .Field("decelerationRate", &ScrollView::decelerationRate);
}

}  // namespace engine

#include "engine/ui/UiRect.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// What an element is placed in: the nearest ancestor rect, or the root canvas above it.
struct Container {
  const UiRect* rect = nullptr;
  const Canvas* canvas = nullptr;
};

Container ContainerOf(const Transform& t) {
  for (const Transform* p = t.Parent(); p; p = p->Parent()) {
    const SceneObject& o = p->Owner();
    if (const UiRect* r = o.GetComponent<UiRect>()) return {r, nullptr};
    if (const Canvas* c = o.GetComponent<Canvas>(); c && c->IsRoot()) return {nullptr, c};
  }
  return {};
}
}  // namespace

const Canvas* UiRect::OwnRootCanvas() const {
  const Canvas* c = Owner().GetComponent<Canvas>();
  return c && c->IsRoot() ? c : nullptr;
}

UiBounds UiRect::ParentRect() const {
  Container c = ContainerOf(GetTransform());
  if (c.rect) return c.rect->Rect();
  if (c.canvas) return c.canvas->RootRect();
  return {};
}

UiBounds UiRect::RectIn(const UiBounds& parentRect) const {
  Vector2 ps = parentRect.Size();
  Vector2 size{ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
  return {-pivot.x * size.x, -pivot.y * size.y, (1.f - pivot.x) * size.x, (1.f - pivot.y) * size.y};
}

Vector2 UiRect::PivotIn(const UiBounds& parentRect) const {
  Vector2 ps = parentRect.Size();
  Vector2 aMin{parentRect.xMin + ps.x * anchorMin.x, parentRect.yMin + ps.y * anchorMin.y};
  Vector2 aMax{parentRect.xMin + ps.x * anchorMax.x, parentRect.yMin + ps.y * anchorMax.y};
  return {aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
          aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
}

UiBounds UiRect::Rect() const {
  if (const Canvas* c = OwnRootCanvas()) return c->RootRect();
  return RectIn(ParentRect());
}

Vector2 UiRect::Scale2() const {
  const Vector3& s = GetTransform().localScale;
  return {s.x, s.y};
}

void UiRect::SetSizeWithCurrentAnchors(UiAxis axis, float size) {
  UiBounds pr = ParentRect();
  if (axis == UiAxis::Horizontal)
    sizeDelta.x = size - pr.Width() * (anchorMax.x - anchorMin.x);
  else
    sizeDelta.y = size - pr.Height() * (anchorMax.y - anchorMin.y);
}

Canvas* UiRect::RootCanvas() const {
  Canvas* root = nullptr;
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    if (Canvas* c = t->Owner().GetComponent<Canvas>()) root = c;
  return root;
}

UiSpace UiRect::CanvasSpace() const {
  if (const Canvas* c = OwnRootCanvas()) return c->RootSpace();
  Container c = ContainerOf(GetTransform());
  UiSpace parent;
  UiBounds parentRect;
  if (c.rect) {
    parent = c.rect->CanvasSpace();
    parentRect = c.rect->Rect();
  } else if (c.canvas) {
    parent = c.canvas->RootSpace();
    parentRect = c.canvas->RootRect();
  }
  return parent.Child(PivotIn(parentRect), Scale2());
}

void UiRect::Describe(ClassBuilder<UiRect>& b) {
  b.Name("UiRect")
      .Field("anchorMin", &UiRect::anchorMin)
      .Field("anchorMax", &UiRect::anchorMax)
      .Field("pivot", &UiRect::pivot)
      .Field("anchoredPosition", &UiRect::anchoredPosition)
      .Field("sizeDelta", &UiRect::sizeDelta);
}

}  // namespace engine

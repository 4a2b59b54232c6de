#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/ui/UiBounds.h"
#include "engine/ui/UiSpace.h"

namespace engine {

class Canvas;

enum class UiAxis : uint8_t { Horizontal, Vertical };

// The rectangle of a UI element, placed in its parent's rectangle. The anchors are fractions of
// the parent's rectangle (0, 0: lower left; 1, 1: upper right); the element's corners sit at the
// anchor points moved by `sizeDelta`, and `anchoredPosition` moves its pivot from the point
// between the anchors that the pivot selects. With both anchors equal, `sizeDelta` is the size.
// The object's local scale (x, y) scales the element and its children about the pivot; its
// rotation and local position play no part. The parent rectangle is that of the nearest ancestor
// with a UiRect, or the canvas at the top of the hierarchy.
class UiRect : public Component {
 public:
  UiRect() = default;
  UiRect(const UiRect&) = delete;
  UiRect& operator=(const UiRect&) = delete;

  // The placement reads as fields; it changes only through the setters, so that what is kept from
  // it (the hit test's placement of the element) knows when to look again (Version()).
  const Vector2& anchorMin = anchorMin_;
  const Vector2& anchorMax = anchorMax_;
  const Vector2& pivot = pivot_;
  const Vector2& anchoredPosition = anchoredPosition_;
  const Vector2& sizeDelta = sizeDelta_;
  void SetAnchorMin(Vector2 v) { Set(anchorMin_, v); }
  void SetAnchorMax(Vector2 v) { Set(anchorMax_, v); }
  void SetAnchors(Vector2 v) {
    Set(anchorMin_, v);
    Set(anchorMax_, v);
  }
  void SetPivot(Vector2 v) { Set(pivot_, v); }
  void SetAnchoredPosition(Vector2 v) { Set(anchoredPosition_, v); }
  void SetSizeDelta(Vector2 v) { Set(sizeDelta_, v); }
  // Counts up with every change of the placement above (never 0).
  uint64_t Version() const { return version_; }
  // Loading and copying write the placement straight into a component made for them, before this
  // runs: whatever was kept of it while it was being made goes.
  void OnCreated() override { version_ = ++versions_; }

  // Own rectangle in own units, relative to the pivot.
  UiBounds Rect() const;
  Vector2 Size() const { return Rect().Size(); }
  float Width() const { return Rect().Width(); }
  float Height() const { return Rect().Height(); }
  // Makes the element `size` long along `axis` with the anchors as they are.
  void SetSizeWithCurrentAnchors(UiAxis axis, float size);
  void SetAnchoredX(float x) { SetAnchoredPosition({x, anchoredPosition_.y}); }
  void SetAnchoredY(float y) { SetAnchoredPosition({anchoredPosition_.x, y}); }

  // Whether Rect() is RectIn(container.Rect()): placed in that rectangle, and no root canvas.
  bool PlacedIn(const UiRect& container) const {
    const Placement& p = Place();
    return !p.ownRoot && p.container == &container;
  }
  // Against a given parent rectangle (the layout, draw and hit-test passes walk the tree top-down).
  UiBounds RectIn(const UiBounds& parentRect) const {
    Vector2 ps = parentRect.Size();
    Vector2 size{ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, (1.f - pivot.x) * size.x, (1.f - pivot.y) * size.y};
  }
  Vector2 PivotIn(const UiBounds& parentRect) const {
    Vector2 ps = parentRect.Size();
    Vector2 aMin{parentRect.xMin + ps.x * anchorMin.x, parentRect.yMin + ps.y * anchorMin.y};
    Vector2 aMax{parentRect.xMin + ps.x * anchorMax.x, parentRect.yMin + ps.y * anchorMax.y};
    return {aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
            aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
  }
  Vector2 Scale2() const {
    const Vector3& s = GetTransform().localScale;
    return {s.x, s.y};
  }
  // The space of this element's own units inside its parent's space and rectangle (inline: the hit
  // test and the draw walk ask it of every element).
  UiSpace SpaceIn(const UiSpace& parentSpace, const UiBounds& parentRect) const {
    return parentSpace.Child(PivotIn(parentRect), Scale2());
  }

  // The rectangle the element is placed in (see above); empty outside any canvas.
  UiBounds ParentRect() const;
  // The canvas at the top of this element's hierarchy, if any.
  Canvas* RootCanvas() const;
  // Own units to canvas units (for a screen canvas: screen pixels) and the rectangle there.
  UiSpace CanvasSpace() const;
  UiBounds CanvasBounds() const { return CanvasSpace().Apply(Rect()); }

  static void Describe(ClassBuilder<UiRect>& b);

 private:
  void Set(Vector2& field, Vector2 v) {
    if (Mathf::SameBits(field, v)) return;
    field = v;
    version_ = ++versions_;
  }
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100.f, 100.f};
  // Unique across rectangles, so that a kept version is never matched by another element's.
  static inline uint64_t versions_ = 0;
  uint64_t version_ = ++versions_;

  // Where the element sits in the hierarchy, found by walking up again once its own chain has
  // changed (Transform::LineageChangedSince, looked at after each Scene::HierarchyVersion);
  // rectangles are then computed from the values as they stand.
  struct Placement {
    uint64_t version = 0;
    uint64_t lineage = 0;  // Transform::LineageVersion when it was found
    const UiRect* container = nullptr;    // the nearest ancestor with a UiRect
    const Canvas* rootAbove = nullptr;    // else the root canvas above
    const Canvas* ownRoot = nullptr;      // the object's own canvas, when it is a root
    Canvas* topCanvas = nullptr;          // the canvas at the top, this object's included
  };
  const Placement& Place() const;
  mutable Placement place_;
};

}  // namespace engine

/*
 * Resolves where an element sits by finding what it is placed in: its own root canvas, the nearest
 * ancestor rectangle, or a root canvas above. Place caches that search against the hierarchy
 * versions, while Rect and CanvasSpace climb through the containers on each call, so an ancestor's
 * new rectangle is picked up without touching the cache.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

const UiRect::Placement& UiRect::Place() const {
  const uint64_t version = Scene::HierarchyVersion();
  if (place_.version == version) return place_;
  // The hierarchy changed somewhere (mostly far away: tiles made and removed): the placement holds
  // while nothing on this element's own chain changed its parent or its components since.
  if (place_.version != 0 && !GetTransform().LineageChangedSince(place_.lineage)) {
    // Only the version moves on, so the next call returns at once; the lineage still dates from
    // the walk.
    place_.version = version;
    return place_;
  }
  Placement p;
  p.version = version;
  p.lineage = Transform::LineageVersion();
  const Canvas* own = Owner().GetComponent<Canvas>();
  p.ownRoot = own && own->IsRoot() ? own : nullptr;
  bool placed = false;
  for (const Transform* t = GetTransform().Parent(); t && !placed; t = t->Parent()) {
    const SceneObject& o = t->Owner();
    if (const UiRect* r = o.GetComponent<UiRect>()) {
      // A rectangle wins over a canvas on the same object, as its Rect already answers with the
      // root's.
      p.container = r;
      placed = true;
    } else if (const Canvas* c = o.GetComponent<Canvas>(); c && c->IsRoot()) {
      p.rootAbove = c;
      placed = true;
    }
  }
  // No early stop: each canvas found replaces the last, leaving the outermost.
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    if (Canvas* c = t->Owner().GetComponent<Canvas>()) p.topCanvas = c;
  place_ = p;
  return place_;
}

UiBounds UiRect::ParentRect() const {
  const Placement& p = Place();
  if (p.container) return p.container->Rect();
  if (p.rootAbove) return p.rootAbove->RootRect();
  return {};
}

UiBounds UiRect::Rect() const {
  if (const Canvas* c = Place().ownRoot) return c->RootRect();
  return RectIn(ParentRect());
}

void UiRect::SetSizeWithCurrentAnchors(UiAxis axis, float size) {
  UiBounds pr = ParentRect();
  // A parent 200 wide with anchors at 0.25 and 0.75 gives 100, so a size of 150 needs a delta of
  // 50.
  if (axis == UiAxis::Horizontal)
    SetSizeDelta({size - pr.Width() * (anchorMax.x - anchorMin.x), sizeDelta.y});
  else
    SetSizeDelta({sizeDelta.x, size - pr.Height() * (anchorMax.y - anchorMin.y)});
}

Canvas* UiRect::RootCanvas() const { return Place().topCanvas; }

UiSpace UiRect::CanvasSpace() const {
  const Placement& p = Place();
  // The climb through the containers ends at a root canvas.
  if (p.ownRoot) return p.ownRoot->RootSpace();
  UiSpace parent;
  UiBounds parentRect;
  if (p.container) {
    parent = p.container->CanvasSpace();
    parentRect = p.container->Rect();
  } else if (p.rootAbove) {
    parent = p.rootAbove->RootSpace();
    parentRect = p.rootAbove->RootRect();
  }
  return SpaceIn(parent, parentRect);
}

void UiRect::Describe(ClassBuilder<UiRect>& b) {
  b.Name("UiRect")
      .Field("anchorMin", &UiRect::anchorMin_)
      .Field("anchorMax", &UiRect::anchorMax_)
      .Field("pivot", &UiRect::pivot_)
      .Field("anchoredPosition", &UiRect::anchoredPosition_)
      .Field("sizeDelta", &UiRect::sizeDelta_);
}

}  // namespace engine

#pragma once
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/content/EnumNames.h"
#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/ui/UiBounds.h"
#include "engine/ui/UiHitTree.h"
#include "engine/ui/UiSpace.h"

namespace engine {

enum class CanvasMode : uint8_t { Screen, World };

template <>
struct EnumNames<CanvasMode> {
  static constexpr std::pair<CanvasMode, const char*> values[] = {{CanvasMode::Screen, "Screen"},
                                                                  {CanvasMode::World, "World"}};
};

// The root of a UI tree. A screen canvas covers the whole screen: it is laid out at its reference
// resolution scaled to the screen, matching the width (matchWidthOrHeight 0), the height (1) or a
// blend between them (in log space, so that 0.5 treats a doubled width and a halved height alike),
// or, with `fitInside`, the smaller of the two: the reference rectangle always fits the screen,
// a long phone gets more height and a tablet more width, in the same units.
// A world canvas is a rectangle in the world (the size and pivot of the UiRect on its object, or
// the reference resolution around its middle) whose units are the object's local units, seen
// through the main camera. Only canvases without a canvas above them are roots; a canvas inside
// another is an ordinary element of it.
class Canvas : public Component {
 public:
  CanvasMode mode = CanvasMode::Screen;
  Vector2 referenceResolution{1080.f, 1920.f};
  float matchWidthOrHeight = 0.f;
  bool fitInside = false;  // the smaller scale of width and height; matchWidthOrHeight unread
  // Screen canvases with a higher order draw over and take presses before lower ones.
  int sortOrder = 0;

  bool IsRoot() const;
  // Screen pixels per canvas unit (1 for world canvases).
  float ScaleFactor() const;
  // The root rectangle in canvas units: (0, 0) to the screen size in canvas units for a screen
  // canvas; for a world canvas its rectangle around its pivot.
  UiBounds RootRect() const;
  // Root units to layer units: screen pixels for a screen canvas, canvas units from the lower-left
  // corner for a world canvas.
  UiSpace RootSpace() const;
  // World canvases: layer units to world space, and back (kept until the pose or the rectangle
  // changes).
  Matrix4x4 LayerToWorld() const;
  const Matrix4x4& WorldToLayer() const;

  // The elements a press's hit test walks, kept from one press to the next (root canvases).
  UiHitTree& HitTree() const { return hitTree_; }

  // Canvases active now, in activation order (all scenes).
  static const std::vector<Canvas*>& Active();
  // Brings every layout of the current scene up to date now, so that sizes read right after a
  // change are current (layouts otherwise update once per frame, before input and drawing).
  static void ForceUpdateAll();

  void OnActivated() override;
  void OnDeactivated() override;
  ~Canvas() override;

  static void Describe(ClassBuilder<Canvas>& b);

 private:
  // IsRoot as of this hierarchy version (Scene::HierarchyVersion), found again once the chain
  // above changed after rootLineage_ (Transform::LineageChangedSince).
  mutable uint64_t rootVersion_ = 0;
  mutable uint64_t rootLineage_ = 0;
  mutable bool root_ = true;
  // WorldToLayer as of a world stamp (Transform::WorldStamp) and root rectangle.
  mutable uint64_t inverseStamp_ = 0;
  mutable UiBounds inverseRect_;
  mutable Matrix4x4 inverse_;
  mutable UiHitTree hitTree_;
};

}  // namespace engine

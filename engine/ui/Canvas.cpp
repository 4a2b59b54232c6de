/*
 * Keeps the list of active canvases and derives scale, root rectangle and matrices on demand from
 * a canvas's settings, the screen size and its transform. For a screen canvas RootRect divides by
 * ScaleFactor; the world canvas conversions build on RootRect. The root answer and the inverse
 * matrix are cached in mutable fields checked against version stamps, so those const methods
 * write.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> r;
  return r;
}
}  // namespace

const std::vector<Canvas*>& Canvas::Active() { return Registry(); }

void Canvas::OnActivated() {
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::OnDeactivated() {
  auto& r = Registry();
  // Keeps the others in activation order and does nothing when absent, so the destructor may run
  // it after an earlier deactivation.
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// A scene that goes away frees its components without deactivating them.
Canvas::~Canvas() { OnDeactivated(); }

bool Canvas::IsRoot() const {
  if (rootVersion_ == Scene::HierarchyVersion()) return root_;
  // The hierarchy changed, but not above this canvas: the old answer holds and only its version is
  // renewed. Version 0 means no answer has been found yet.
  if (rootVersion_ != 0 && !GetTransform().LineageChangedSince(rootLineage_)) {
    rootVersion_ = Scene::HierarchyVersion();
    return root_;
  }
  rootLineage_ = Transform::LineageVersion();
  root_ = true;
  for (const Transform* t = GetTransform().Parent(); t && root_; t = t->Parent())
    if (t->Owner().GetComponent<Canvas>()) root_ = false;
  rootVersion_ = Scene::HierarchyVersion();
  return root_;
}

float Canvas::ScaleFactor() const {
  if (mode == CanvasMode::World) return 1.f;
  if (!(referenceResolution.x > 0.f) || !(referenceResolution.y > 0.f)) return 1.f;
  // A 2160x1920 screen against 1080x1920 gives logs 1 and 0: a match of 0.5 yields 2^0.5, about
  // 1.41, while fitInside takes the 0 and yields 1.
  float logW = std::log2(static_cast<float>(Screen::Width()) / referenceResolution.x);
  float logH = std::log2(static_cast<float>(Screen::Height()) / referenceResolution.y);
  float s = std::exp2(fitInside ? std::min(logW, logH) : Mathf::LerpUnclamped(logW, logH, Mathf::Clamp01(matchWidthOrHeight)));
  // A zero screen size can make the log minus infinity; falling back to 1 keeps RootRect from
  // dividing by 0.
  return std::isfinite(s) && s > 0.f ? s : 1.f;
}

UiBounds Canvas::RootRect() const {
  if (mode == CanvasMode::Screen) {
    float s = ScaleFactor();
    return {0, 0, static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
  }
  if (const UiRect* r = Owner().GetComponent<UiRect>()) return r->RectIn(UiBounds{});
  return {-referenceResolution.x * 0.5f, -referenceResolution.y * 0.5f, referenceResolution.x * 0.5f,
          referenceResolution.y * 0.5f};
}

UiSpace Canvas::RootSpace() const {
  if (mode == CanvasMode::Screen) {
    float s = ScaleFactor();
    return {{0, 0}, {s, s}};
  }
  return {-RootRect().Min(), {1, 1}};
}

Matrix4x4 Canvas::LayerToWorld() const {
  Vector2 min = RootRect().Min();
  return GetTransform().LocalToWorld() * Matrix4x4::TRS({min.x, min.y, 0.f}, Quaternion::Identity(), Vector3::One());
}

const Matrix4x4& Canvas::WorldToLayer() const {
  const uint64_t stamp = GetTransform().WorldStamp();
  const UiBounds rect = RootRect();
  // Compared by bits, so a rectangle holding NaN still matches itself instead of forcing a new
  // inverse on every call.
  if (stamp != inverseStamp_ || !Mathf::SameBits(rect, inverseRect_)) {
    inverse_ = LayerToWorld().Inverse();
    inverseStamp_ = stamp;
    inverseRect_ = rect;
  }
  return inverse_;
}

void Canvas::ForceUpdateAll() {
  if (Scene* s = Scene::Current()) LayoutGroup::UpdateAll(*s);
}

void Canvas::Describe(ClassBuilder<Canvas>& b) {
  b.Name("Canvas")
      .Field("mode", &Canvas::mode)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("fitInside", &Canvas::fitInside)
      .Field("sortOrder", &Canvas::sortOrder);
}

}  // namespace engine

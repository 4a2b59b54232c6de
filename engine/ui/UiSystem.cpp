/*
 * Routes the pointer of one scene to its canvases and colliders and turns the same canvases into a
 * draw list. A probe and a draw list build each refill `canvases_` and sort it their own way, so
 * its order and the entries' points hold only until the next of either. A press stores its button,
 * drag candidate and start point; moves and the release work from these, and a click needs the
 * release to lead back to the same button. Handlers can change the UI at any call, so components
 * are tested again right before they are used.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Dispatch.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiDragHandler.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiMask.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

// Constructors append and destructors remove, so the list stays in creation order and its last
// entry is the newest living system.
std::vector<UiSystem*>& Systems() {
  static std::vector<UiSystem*> s;
  return s;
}

// Visits a canvas's elements in draw order (parents before children, siblings in order) with the
// space that maps each one's own units to layer units, its own rectangle and its masks' clip.
template <class Visit>
void Walk(Transform& t, const UiSpace& parentSpace, const UiBounds& parentRect, UiDrawState state, bool isRoot,
          Visit& visit) {
  SceneObject& o = t.Owner();
  // Returning here leaves out the whole subtree, not just this object.
  if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
  // One look at the components finds both the rectangle and the mask.
  const UiRect* r = nullptr;
  const UiMask* m = nullptr;
  for (auto& c : o.Components()) {
    // The root's space and rectangle come from the canvas; a UiRect on the canvas object must not
    // place it a second time.
    if (!r && !isRoot)
      if (const UiRect* found = ComponentAs<UiRect>(c.get())) {
        r = found;
        continue;
      }
    if (!m) m = ComponentAs<UiMask>(c.get());
  }
  // An object without a UiRect hands its parent's space and rectangle on, so its children are
  // placed as if it were not there.
  UiSpace space = parentSpace;
  UiBounds rect = parentRect;
  if (r) {
    // Example: the parent spans -100..100 by -50..50 in a space with offset (400, 300) and scale
    // 2. A default 100 x 100 element at anchoredPosition (20, 10) has its pivot at (20, 10), hence
    // offset (440, 320), and its right edge lands at 440 + 2 * 50 = 540.
    rect = r->RectIn(parentRect);
    space = r->SpaceIn(parentSpace, parentRect);
  }
  visit(o, space, rect, state);
  // The clip changes after the visit, so a mask cuts its descendants but not the graphics on its
  // own object. `state` is a copy, so siblings do not inherit the clip.
  if (m && m->IsActiveAndEnabled()) {
    UiBounds b = space.Apply(rect);
    state.clip = state.clipped ? state.clip.Intersect(b) : b;
    state.clipped = true;
  }
  for (Transform* c : t.Children()) Walk(*c, space, rect, state, false, visit);
}

// Starts at the object itself and passes over disabled buttons to the next ancestor. A button that
// is not interactable is still found and takes the press; PointerUp then refuses the click.
UiButton* ButtonFor(const SceneObject& o) {
  for (const Transform* t = &o.transform; t; t = t->Parent())
    if (UiButton* b = t->Owner().GetComponent<UiButton>(); b && b->IsActiveAndEnabled()) return b;
  return nullptr;
}

// Returns the component rather than the handler, since the caller keeps it in a Ref<Component> and
// tests its active state later. With several handlers on one object, the first in component order
// wins.
Component* DragHandlerFor(const SceneObject& o) {
  for (const Transform* t = &o.transform; t; t = t->Parent())
    for (auto& c : t->Owner().Components())
      if (ComponentAs<UiDragHandler>(c.get()) && c->IsActiveAndEnabled()) return c.get();
  return nullptr;
}

std::string PointText(Vector2 p) { return Format("({0}, {1})", p.x, p.y); }

}  // namespace

// The scene is kept by reference and used again in the destructor, so it must outlive the system.
UiSystem::UiSystem(Scene& scene) : scene_(scene) {
  scene_.AddSystem(this);
  Systems().push_back(this);
}

UiSystem::~UiSystem() {
  scene_.RemoveSystem(this);
  auto& s = Systems();
  // Current() reads `scene_` through every entry it passes, so a destroyed system must not stay
  // listed.
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

UiSystem* UiSystem::Current() {
  auto& s = Systems();
  Scene* current = Scene::Current();
  for (UiSystem* u : s)
    if (&u->scene_ == current) return u;
  return s.empty() ? nullptr : s.back();
}

UiSystem* UiSystem::CurrentFor(const Scene& scene) {
  UiSystem* u = Current();
  // Current() may fall back to a system of another scene; the comparison turns that into null.
  return u && &u->scene_ == &scene ? u : nullptr;
}

void UiSystem::UpdateLayout() { LayoutGroup::UpdateAll(scene_); }

// ---- canvases and hit testing -------------------------------------------------------------------

void UiSystem::CollectCanvases() {
  canvases_.clear();
  const auto& all = Canvas::Active();
  for (size_t i = 0; i < all.size(); ++i) {
    Canvas* c = all[i];
    if (c->GetScene() != &scene_ || c->IsDestroyed() || !c->IsRoot()) continue;
    // The index counts all active canvases, skipped ones included: it may have gaps but keeps the
    // activation order, which is all the sorts need. Distance and point are filled in by Probe for
    // world canvases only.
    canvases_.push_back({c, static_cast<int>(i), 0.f, {}});
  }
}

// Takes the ray into layer units, where the canvas is the plane z = 0, and solves for the
// crossing. With origin z -10 and direction z 0.5, t is 20 and the point is the origin's x, y plus
// 20 times the direction's. On false the outputs stay untouched.
bool UiSystem::LayerPointOf(const Canvas& canvas, const Ray& ray, Vector2& out, float& distance) const {
  Vector3 s = canvas.GetTransform().LossyScale();
  if (s.x == 0.f || s.y == 0.f || s.z == 0.f) return false;
  const Matrix4x4& inv = canvas.WorldToLayer();
  Vector3 o = inv.MultiplyPoint3x4(ray.origin);
  Vector3 d = inv.MultiplyVector(ray.direction);
  // A ray parallel to the canvas has no single crossing, and the division below would blow up.
  if (std::fabs(d.z) < 1e-9f) return false;
  float t = -o.z / d.z;
  // Refuses canvases behind the ray's origin; the negated comparison also catches NaN.
  if (!(t >= 0.f) || !std::isfinite(t)) return false;
  out = {o.x + d.x * t, o.y + d.y * t};
  distance = t;  // an affine map keeps the ray's parameter: this is the world distance
  return true;
}

// With `all` null, the search stops at the first canvas that has a target. With a vector it goes
// through all the canvases and appends; the vector must come in empty for its front to be the top
// target.
UiGraphic* UiSystem::Probe(Vector2 screen, std::vector<UiGraphic*>* all) {
  CollectCanvases();
  // Front to back: screen canvases over everything (a press they take costs the world canvases
  // nothing), the nearest world canvas next. Total orders (ties fall to the activation order), so
  // that the order does not depend on where the partition left the entries.
  const auto firstWorld = std::partition(canvases_.begin(), canvases_.end(),
                                         [](const CanvasEntry& e) { return e.canvas->mode == CanvasMode::Screen; });
  // The reverse of the draw order: what is drawn last is hit first. Sort orders 0, 5, 5 at indices
  // 0, 1, 2 are tried as 2, 1, 0.
  std::sort(canvases_.begin(), firstWorld, [](const CanvasEntry& a, const CanvasEntry& b) {
    if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder > b.canvas->sortOrder;
    return a.index > b.index;
  });
  // Each canvas's targets top first; true when the probe is answered.
  auto answered = [all](size_t first, UiGraphic* top) {
    if (!all) return top != nullptr;
    // Only this canvas's share is turned round, so targets of canvases in front stay ahead: [A, B]
    // with C, D appended becomes [A, B, D, C].
    std::reverse(all->begin() + static_cast<long>(first), all->end());
    return false;
  };
  const auto screens = static_cast<size_t>(firstWorld - canvases_.begin());
  for (size_t k = 0; k < screens; ++k) {
    Canvas& canvas = *canvases_[k].canvas;
    const size_t first = all ? all->size() : 0;
    UiGraphic* top = canvas.HitTree().Hits(canvas.GetTransform(), canvas.RootSpace(), canvas.RootRect(), screen, all);
    if (answered(first, top)) return top;
  }
  // World canvases: one camera and one ray for all; one that holds nothing a press could hit
  // takes no part (so that a moving one is not inverted for nothing).
  Camera* cam = Camera::MainOf(&scene_);
  const Ray ray = cam ? cam->ScreenPointToRay(screen) : Ray{};
  size_t kept = screens;
  // Without a main camera the loop does not run, and the resize below drops every world canvas.
  for (size_t k = screens; cam && k < canvases_.size(); ++k) {
    // Copied, because kept entries are packed towards the front in place. `kept` never passes `k`,
    // so no unread entry is overwritten.
    CanvasEntry e = canvases_[k];
    Canvas& canvas = *e.canvas;
    UiHitTree& tree = canvas.HitTree();
    // One that has held no target yet keeps no tree till it does (a flying lock's counter).
    if (!tree.Kept() && !UiHitTree::AnyTargetUnder(canvas.GetTransform())) continue;
    // HasTargets, and HitsPrepared in the last loop, are given no space or rectangle, so Prepare
    // has to come before both.
    tree.Prepare(canvas.GetTransform(), canvas.RootSpace(), canvas.RootRect());
    if (tree.HasTargets() && LayerPointOf(canvas, ray, e.point, e.distance)) canvases_[kept++] = e;
  }
  canvases_.resize(kept);
  std::sort(canvases_.begin() + static_cast<long>(screens), canvases_.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder > b.canvas->sortOrder;
    return a.index > b.index;
  });
  for (size_t k = screens; k < canvases_.size(); ++k) {
    const CanvasEntry& e = canvases_[k];
    const size_t first = all ? all->size() : 0;
    UiGraphic* top = e.canvas->HitTree().HitsPrepared(e.point, all);
    if (answered(first, top)) return top;
  }
  return all && !all->empty() ? all->front() : nullptr;
}

UiGraphic* UiSystem::TopAt(Vector2 screen) {
  // Null is a valid stored answer too (no UI under the press), which is why `valid` is tested and
  // not `top`.
  if (pressTop_.valid && screen == pressTop_.point) return pressTop_.top;
  return Probe(screen, nullptr);
}

void UiSystem::RaycastAll(Vector2 screen, std::vector<UiGraphic*>& out) {
  out.clear();
  Probe(screen, &out);
}

SceneObject* UiSystem::ColliderObjectAt(Vector2 screen) const {
  Camera* cam = Camera::MainOf(&scene_);
  if (!cam) return nullptr;
  Ray ray = cam->ScreenPointToRay(screen);
  RayHit hit;
  if (!PhysicsWorld::Raycast(&scene_, ray.origin, ray.direction, hit) || !hit.collider) return nullptr;
  return &hit.collider->Owner();
}

bool UiSystem::ScreenCenterOf(const UiRect& rect, Vector2& out) const {
  Canvas* canvas = rect.RootCanvas();
  if (!canvas || !canvas->IsActiveAndEnabled()) return false;
  UiBounds b = rect.CanvasBounds();
  if (b.IsEmpty()) return false;
  Vector2 c = b.Center();
  if (canvas->mode == CanvasMode::Screen) {
    out = c;
    return true;
  }
  Camera* cam = Camera::MainOf(&scene_);
  if (!cam) return false;
  // The centre lies in the layer's plane, so it gets z = 0 before it goes to the world and through
  // the camera.
  Vector3 s = cam->WorldToScreenPoint(canvas->LayerToWorld().MultiplyPoint3x4({c.x, c.y, 0.f}));
  if (!(s.z > 0.f)) return false;
  out = {s.x, s.y};
  return true;
}

// ---- pointer routing ------------------------------------------------------------------------------

float UiSystem::DragThreshold() const {
  // About a tenth of a finger's width on a phone, whatever the resolution.
  return std::max(4.f, 0.01f * static_cast<float>(std::min(Screen::Width(), Screen::Height())));
}

// Asked anew before each handler call, so that a candidate disabled or destroyed since the press
// gets no more events.
Component* UiSystem::DragComponent() const {
  Component* c = dragComponent_.Get();
  return c && c->IsActiveAndEnabled() && !c->IsDestroyed() ? c : nullptr;
}

void UiSystem::InputPhase() {
  // Layout comes first so that the hit tests below see this frame's rectangles.
  UpdateLayout();
  const bool pressed = Input::PointerPressed();
  const bool released = Input::PointerReleased();
  const bool held = Input::PointerHeld();
  const Vector2 pos = Input::PointerPosition();
  // A release of the press we follow comes before a new press in the same frame.
  if (released && pointerDown_) PointerUp(pos);
  // Both flags can be set in one frame. If the pointer is up at the end, the press was a tap and
  // is released at once; if it is still held, the release belonged to the earlier press, handled
  // above, and the new one stays down.
  if (pressed) {
    PointerDown(pos);
    if (released && !held) PointerUp(pos);
  } else if (pointerDown_ && held && !(pos == pointerPos_)) {
    PointerMove(pos);
  } else if (!pointerDown_) {
    // With no press to follow, the position is only recorded; no handler is called.
    pointerPos_ = lastPos_ = pos;
  }
}

void UiSystem::PointerDown(Vector2 screen, bool pressColliders) {
  // A press still open is finished first, at its last known position, so that its button does not
  // stay pressed and its drag gets its end.
  if (pointerDown_) PointerUp(pointerPos_);
  pointerPos_ = lastPos_ = pressPos_ = screen;
  pointerDown_ = true;
  dragging_ = false;
  clicked_ = false;
  UiGraphic* top = TopAt(screen);
  // The press's own hit test answers the colliders' handlers too (whether UI lies under the
  // pointer at the press), so that a tap walks the UI once.
  pressTop_ = {true, screen, top};
  UiButton* button = top ? ButtonFor(top->Owner()) : nullptr;
  pressButton_ = button;
  clickEligible_ = button != nullptr;
  if (button) button->pressed_ = true;
  dragComponent_ = top ? DragHandlerFor(top->Owner()) : nullptr;
  // Comes last because the handlers may run any code: the button and drag candidate are already
  // settled.
  if (pressColliders)
    if (SceneObject* hit = ColliderObjectAt(screen)) SendPointerPress(*hit);
  // The stored answer must end here. Handlers may have changed the UI, and the release, often at
  // the same point, needs a fresh hit test.
  pressTop_.valid = false;
}

void UiSystem::SendPointerPress(SceneObject& object) {
  // Handlers may add components: walk what was there at the press.
  pressTargets_.clear();
  for (auto& c : object.Components()) pressTargets_.push_back(c.get());
  for (size_t i = 0; i < pressTargets_.size(); ++i) {
    Component* c = pressTargets_[i];
    // Tested at each turn, since an earlier handler may have destroyed or disabled a later
    // component.
    if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
    Guarded(c, "OnPointerPress", [&] { c->OnPointerPress(); });
  }
}

void UiSystem::PointerMove(Vector2 screen) {
  UiPointerEvent e{screen, screen - lastPos_, pressPos_};
  pointerPos_ = screen;
  if (!pointerDown_) {
    lastPos_ = screen;
    return;
  }
  Component* c = DragComponent();
  if (!c) {
    dragging_ = false;
  } else if (!dragging_ && Vector2::Distance(screen, pressPos_) >= DragThreshold()) {
    // With a shorter screen side of 1000 the threshold is 10 pixels. A press at (100, 100) moved
    // to (104, 100) and then (112, 100) begins the drag on the second move with a delta of (8, 0);
    // the first 4 pixels show only in the distance from the press point.
    dragging_ = true;
    // A drag taken by something other than the pressed button is not a click.
    UiButton* b = pressButton_.Get();
    // Objects are compared, not components: a drag handler on the button's own object leaves the
    // click possible.
    if (b && &b->Owner() != &c->Owner()) {
      clickEligible_ = false;
      b->pressed_ = false;
    }
    auto* h = dynamic_cast<UiDragHandler*>(c);
    Guarded(c, "OnDragBegin", [&] { h->OnDragBegin(e); });
    // OnDragBegin may have disabled or destroyed the handler, so it is looked up again before
    // OnDrag gets the same event.
    if ((c = DragComponent())) {
      h = dynamic_cast<UiDragHandler*>(c);
      Guarded(c, "OnDrag", [&] { h->OnDrag(e); });
    }
  } else if (dragging_) {
    auto* h = dynamic_cast<UiDragHandler*>(c);
    Guarded(c, "OnDrag", [&] { h->OnDrag(e); });
  }
  lastPos_ = screen;
}

// The candidate is dropped even when no drag had begun. PointerUp has already moved to `screen`,
// so OnDragEnd normally sees a zero delta; the last movement went out through OnDrag.
void UiSystem::EndDrag(Vector2 screen, bool notify) {
  Component* c = DragComponent();
  if (dragging_ && notify && c) {
    UiPointerEvent e{screen, screen - lastPos_, pressPos_};
    auto* h = dynamic_cast<UiDragHandler*>(c);
    Guarded(c, "OnDragEnd", [&] { h->OnDragEnd(e); });
  }
  dragging_ = false;
  dragComponent_.Reset();
}

void UiSystem::PointerUp(Vector2 screen) {
  if (!pointerDown_) return;
  // A release away from the last position counts as a move first, so a quick flick can still begin
  // a drag and cancel the click. This must precede clearing `pointerDown_`, or PointerMove would
  // only record the position.
  if (!(screen == pointerPos_)) PointerMove(screen);
  pointerDown_ = false;
  EndDrag(screen, true);
  UiButton* b = pressButton_.Get();
  pressButton_.Reset();
  if (!b) return;
  // Cleared before the refusals below, so the button does not stay pressed when there is no click.
  b->pressed_ = false;
  if (!clickEligible_ || !b->IsInteractable()) return;
  UiGraphic* top = TopAt(screen);
  // The release may land on another graphic than the press did, as long as it leads to the same
  // button. PressButtonAt reads `clicked_` as its result.
  if (top && ButtonFor(top->Owner()) == b) clicked_ = b->Click();
}

void UiSystem::InjectTap(float x, float y) {
  Input::InjectPointerPress(x, y);
  Input::InjectPointerRelease(x, y);
}

bool UiSystem::FindButtonPoint(std::string_view path, Vector2& point, std::string& why) {
  auto refuse = [&](std::string reason) {
    why = std::move(reason);
    return false;
  };
  SceneObject* o = scene_.Find(path);
  if (!o || o->IsDestroyed()) return refuse("no object at that path");
  UiButton* b = o->GetComponent<UiButton>();
  if (!b) return refuse("the object has no UiButton");
  if (!o->ActiveInHierarchy()) return refuse("the button is inactive");
  if (!b->Enabled()) return refuse("the UiButton is disabled");
  if (!b->interactable) return refuse("the button is not interactable");
  // The centre below is computed from rectangles, so pending layout changes have to be applied
  // first.
  UpdateLayout();
  const UiRect* rect = o->GetComponent<UiRect>();
  if (!rect) return refuse("the button has no UiRect");
  if (!ScreenCenterOf(*rect, point)) return refuse("the button has no area on a visible canvas");
  // `point` is already written here, so the refusals from here on still report where the button
  // was found.
  const Vector2 p = point;
  if (p.x < 0.f || p.y < 0.f || p.x > static_cast<float>(Screen::Width()) || p.y > static_cast<float>(Screen::Height()))
    return refuse("the button lies off the screen at " + PointText(p));
  UiGraphic* top = TopAt(p);
  if (!top) return refuse("no raycast target of the button at " + PointText(p));
  // A child graphic such as a label leads to the button through its ancestors and does not count
  // as cover.
  if (ButtonFor(top->Owner()) != b)
    return refuse("the button is covered by \"" + top->Owner().Path() + "\" at " + PointText(p));
  return true;
}

UiPressResult UiSystem::PressButtonAt(std::string_view path) {
  const std::string name = "press \"" + std::string(path) + "\": ";
  // PointerDown would otherwise end the press in progress.
  if (pointerDown_) return {false, name + "the pointer is held down", {}};
  Vector2 p;
  std::string why;
  if (!FindButtonPoint(path, p, why)) return {false, name + why, p};
  Scene* previous = Scene::Current();
  // Click handlers that ask for the current scene or UI system get this one; the previous scene is
  // put back afterwards.
  Scene::MakeCurrent(&scene_);
  PointerDown(p, false);
  PointerUp(p);
  Scene::MakeCurrent(previous);
  if (!clicked_) return {false, name + "the press did not click", p};
  return {true, "pressed \"" + std::string(path) + "\" at " + PointText(p), p};
}

std::string UiSystem::DescribeAt(Vector2 screen) {
  std::string out;
  if (UiGraphic* g = TopAt(screen)) out = "ui \"" + g->Owner().Path() + "\"";
  // The separator appears only when UI was found too: ui "A", collider "B".
  if (SceneObject* o = ColliderObjectAt(screen)) out += (out.empty() ? "" : ", ") + std::string("collider \"") + o->Path() + "\"";
  return out.empty() ? "nothing" : out;
}

// ---- drawing --------------------------------------------------------------------------------------

const UiDrawList& UiSystem::DrawList() {
  if (drawListFrame_ != Time::frameCount) BuildDrawList();
  return drawList_;
}

const UiDrawList& UiSystem::BuildDrawList() {
  // Set here rather than in DrawList(), so that a forced build also serves later requests in the
  // same frame.
  drawListFrame_ = Time::frameCount;
  UpdateLayout();
  drawList_.Clear();
  drawList_.SetScreenSize(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
  CollectCanvases();
  // Back to front: the world canvases (the renderer depth-tests them), then screen canvases.
  // Total orders (ties fall to the activation order), so that a plain sort, which needs no heap
  // buffer, gives one fixed result.
  auto world = [](const CanvasEntry& e) { return e.canvas->mode == CanvasMode::World; };
  std::sort(canvases_.begin(), canvases_.end(), [&](const CanvasEntry& a, const CanvasEntry& b) {
    if (world(a) != world(b)) return world(a);
    if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
    return a.index < b.index;
  });
  for (const CanvasEntry& e : canvases_) {
    Canvas& canvas = *e.canvas;
    if (canvas.mode == CanvasMode::World)
      drawList_.BeginWorldLayer(canvas.LayerToWorld(), canvas.sortOrder);
    else
      drawList_.BeginScreenLayer(canvas.sortOrder);
    // Tints wait here until the walk reaches their graphic, and are dropped before the next
    // canvas.
    tints_.clear();
    auto visit = [&](SceneObject& o, const UiSpace& space, const UiBounds& rect, const UiDrawState& st) {
      const UiButton* button = o.GetComponent<UiButton>();
      const UiGraphic* tinted = nullptr;
      if (button && button->IsActiveAndEnabled()) {
        tinted = button->TintedGraphic();
        // The button tints a graphic on another object. Parents are visited first, so a graphic
        // below the button finds its tint noted in time.
        if (tinted && &tinted->Owner() != &o) {
          tints_.emplace_back(tinted, button->CurrentTint());
          tinted = nullptr;
        }
      }
      for (auto& c : o.Components()) {
        auto* g = ComponentAs<UiGraphic>(c.get());
        if (!g || !g->IsActiveAndEnabled()) continue;
        // A copy for each graphic, so that one's tint does not spill over to the next on the same
        // object.
        UiDrawState s = st;
        if (g == tinted) {
          s.tint = button->CurrentTint();
        } else {
          // No early exit: when several buttons tint the same graphic, the one visited last wins.
          for (auto& [graphic, tint] : tints_)
            if (graphic == g) s.tint = tint;
        }
        g->AppendTo(drawList_, space, rect, s);
      }
    };
    Walk(canvas.GetTransform(), canvas.RootSpace(), canvas.RootRect(), UiDrawState{}, true, visit);
  }
  return drawList_;
}

}  // namespace engine

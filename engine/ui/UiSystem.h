#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/render/Ray.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas;
class Component;
class Scene;
class SceneObject;
class UiButton;
class UiGraphic;
class UiRect;

// What a headless `press PATH` did.
struct UiPressResult {
  bool pressed = false;
  std::string message;  // what happened, or why the press was refused
  Vector2 point;        // the screen point pressed (when one was found)
};

// The UI of one scene as a frame system: it lays the canvases out, routes the pointer to them and
// to the colliders, and fills the draw list.
//
// Input phase (Scene::Frame step 1), from Input's pointer of this frame:
//   1. layouts update (LayoutGroup::UpdateAll);
//   2. a press finds the raycast target on top under the pointer (UiInput; each canvas keeps the
//      elements its hit test walks, UiHitTree): the nearest active, enabled UiButton on it or its
//      ancestors becomes the pressed button, the nearest UiDragHandler the drag candidate;
//   3. the same press goes, separately and whatever UI lies under the pointer, to the nearest
//      collider along the main camera's ray: OnPointerPress on every active, enabled component of
//      the collider's object (components that care test UiInput::IsPointerOverUi themselves: while
//      the press is handed out, a hit test at its point answers with step 2's target, the UI as it
//      was at the press);
//   4. moving the pointer while it is held starts a drag once it has gone a few pixels from where
//      it went down (and cancels the pressed button's click unless the drag is the button's own);
//   5. a release ends the drag and clicks the pressed button when the top target under the pointer
//      still leads to it.
// Every handler call is a dispatch boundary (Guarded). A press and release within one frame are
// handled in the order they happened.
//
// Drawing: the draw list (world canvases first, then screen canvases by sort order; within a
// canvas in sibling order, parents before children) is built when a renderer first asks for it in
// a frame, after the layouts are brought up to date; a run that draws nothing (headless) never
// builds it.
class UiSystem : public FrameSystem {
 public:
  explicit UiSystem(Scene& scene);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The system of the current scene (else the newest one); null when there is none.
  static UiSystem* Current();
  // The current one if it serves `scene`, else null.
  static UiSystem* CurrentFor(const Scene& scene);
  Scene& GetScene() const { return scene_; }

  void InputPhase() override;

  void UpdateLayout();
  // Builds the draw list now (after a change of screen size, say).
  const UiDrawList& BuildDrawList();
  // This frame's draw list: built on the frame's first request.
  const UiDrawList& DrawList();

  // The raycast target on top at a screen point (pixels, origin bottom-left), or null; and every
  // target there, top first.
  UiGraphic* TopAt(Vector2 screen);
  void RaycastAll(Vector2 screen, std::vector<UiGraphic*>& out);
  // The pointer as the UI last saw it.
  Vector2 PointerPosition() const { return pointerPos_; }
  bool IsPointerHeld() const { return pointerDown_; }

  // The object whose collider the main camera's ray through a screen point meets first.
  SceneObject* ColliderObjectAt(Vector2 screen) const;
  // The screen point of an element's centre; false when it is on no canvas, has no area or (world
  // canvases) there is no camera it lies in front of.
  bool ScreenCenterOf(const UiRect& rect, Vector2& out) const;

  // The runner's `press PATH`: finds the UiButton on the object at the scene path and presses
  // and releases the pointer at its centre through the same hit test as a finger would, at once
  // (UI only; colliders are not pressed). Refused, with the reason, when there is no such button,
  // when it is inactive, disabled or not interactable, off the screen, or covered there by
  // another raycast target.
  UiPressResult PressButtonAt(std::string_view path);
  // Where PressButtonAt would press: the button's centre on screen, after the same checks; false,
  // with the reason, when it would refuse.
  bool FindButtonPoint(std::string_view path, Vector2& point, std::string& why);
  // The runner's `pointer X Y`: a press and release at a screen point, fed to Input so that the
  // next frame handles it like a tap (UI and colliders).
  static void InjectTap(float x, float y);
  // What a press at a screen point would reach, for logs: "ui 'Path' / collider 'Path'".
  std::string DescribeAt(Vector2 screen);

  // The pointer steps the input phase takes from Input; tests may drive them directly.
  void PointerDown(Vector2 screen, bool pressColliders = true);
  void PointerMove(Vector2 screen);
  void PointerUp(Vector2 screen);

 private:
  struct CanvasEntry {
    Canvas* canvas;
    int index;        // activation order
    float distance;   // world canvases: along the pointer ray
    Vector2 point;    // the probe point in layer units
  };
  float DragThreshold() const;
  // The scene's root canvases, in activation order.
  void CollectCanvases();
  bool LayerPointOf(const Canvas& canvas, const Ray& ray, Vector2& out, float& distance) const;
  UiGraphic* Probe(Vector2 screen, std::vector<UiGraphic*>* all);
  void SendPointerPress(SceneObject& object);
  void EndDrag(Vector2 screen, bool notify);
  Component* DragComponent() const;

  Scene& scene_;
  UiDrawList drawList_;
  int64_t drawListFrame_ = -1;  // the frame the list was built in
  std::vector<CanvasEntry> canvases_;
  std::vector<UiGraphic*> probeHits_;
  std::vector<Component*> pressTargets_;
  std::vector<std::pair<const UiGraphic*, Color>> tints_;
  // The top target of the press being handled, at its point (see PointerDown).
  struct PressTop {
    bool valid = false;
    Vector2 point;
    UiGraphic* top = nullptr;
  } pressTop_;

  Vector2 pointerPos_;
  Vector2 lastPos_;
  Vector2 pressPos_;
  bool pointerDown_ = false;
  Ref<UiButton> pressButton_;
  bool clickEligible_ = false;
  bool clicked_ = false;
  Ref<Component> dragComponent_;
  bool dragging_ = false;
};

}  // namespace engine

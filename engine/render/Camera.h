#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Ray.h"

namespace engine {

class Scene;

// A perspective view of the scene from its object's pose, looking along the object's forward
// (+z) with its up (+y). The conversions between screen pixels and the world are plain maths from
// Screen::Width/Height, so they work in headless runs without GL. Screen points: pixels, origin
// at the bottom-left corner, y up (as Input's pointer position).
class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  // The narrowest screen (width / height) the view is made for; 0: none. On a narrower screen the
  // vertical field of view widens so that the view keeps the width it has at this aspect, and a
  // phone with a longer screen sees more above and below instead of less at the sides.
  float narrowestAspect = 0.f;
  float nearClip = 0.3f;
  float farClip = 1000.f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};

  static void Describe(ClassBuilder<Camera>& b);

  // The camera the game sees through: the one on the first active object tagged "MainCamera",
  // else the first active, enabled camera of the scene. Null when there is none.
  static Camera* Main();  // of Scene::Current()
  static Camera* MainOf(const Scene* scene);

  Matrix4x4 ViewMatrix() const;  // world to view, GL's convention (the view looks down -z)
  Matrix4x4 ProjectionMatrix() const;  // for the screen's aspect
  Matrix4x4 ProjectionMatrix(float aspect) const;
  // The vertical field of view, in degrees, on a screen of that aspect.
  float VerticalFieldOfView(float aspect) const;

  // The ray from the near plane through a screen point (z is ignored).
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3{screen.x, screen.y, 0.f}); }
  // x, y: screen pixels; z: the distance in front of the camera along its forward (negative
  // behind it).
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // The world point at screen x, y and `screen.z` in front of the camera along its forward.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // As above in viewport units (0..1 across the screen, origin bottom-left).
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;

  void OnActivated() override;
  void OnDeactivated() override;
  ~Camera() override;

 private:
  // The direction, in the camera's own frame (z = 1), through a viewport point.
  Vector3 LocalDirection(float vx, float vy) const;
  float TanHalfFov() const;
};

}  // namespace engine

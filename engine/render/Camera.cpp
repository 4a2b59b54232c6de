/*
 * Picks the camera a scene is seen through and converts between world, viewport and screen space.
 * Activation and deactivation maintain a process-wide list of cameras, which MainOf searches when
 * no tagged object supplies one. The projection matrix and the point conversions all take their
 * angle from VerticalFieldOfView, so picking and drawing agree on a narrow screen too. Screen
 * conversions divide or multiply by the Screen size and leave the rest to the viewport ones.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {
// Active cameras in the order they became active, across scenes.
std::vector<Camera*>& ActiveCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
constexpr float kMinDepth = 1e-6f;
}  // namespace

void Camera::Describe(ClassBuilder<Camera>& b) {
  b.Name("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("narrowestAspect", &Camera::narrowestAspect)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("backgroundColor", &Camera::backgroundColor);
}

void Camera::OnActivated() {
  auto& list = ActiveCameras();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDeactivated() { std::erase(ActiveCameras(), this); }

// Repeats the removal so that no dangling pointer stays listed if the camera dies without being
// deactivated.
Camera::~Camera() { std::erase(ActiveCameras(), this); }

Camera* Camera::Main() { return MainOf(Scene::Current()); }

Camera* Camera::MainOf(const Scene* scene) {
  if (!scene) return nullptr;
  if (SceneObject* tagged = scene->FindWithTag("MainCamera"))
    for (const auto& component : tagged->Components())  // no list made: the renderer asks every frame
      if (auto* c = ComponentAs<Camera>(component.get()); c && c->IsActiveAndEnabled()) return c;
  // Also reached when the tagged object has no usable camera. The list spans scenes, hence the
  // scene test.
  for (Camera* c : ActiveCameras())
    if (c->GetScene() == scene && c->IsActiveAndEnabled() && !c->IsDestroyed()) return c;
  return nullptr;
}

// For example, with fieldOfView 60 and narrowestAspect 0.5625, an aspect of 0.45 scales tan(30
// degrees) by 1.25, from 0.577 to 0.722, and gives about 71.6 degrees. An aspect of 0.5625 or more
// keeps 60.
float Camera::VerticalFieldOfView(float aspect) const {
  const float fov = Mathf::Clamp(std::isfinite(fieldOfView) ? fieldOfView : 60.f, 0.01f, 179.f);
  if (!(narrowestAspect > 0.f) || !std::isfinite(narrowestAspect) || !(aspect > 0.f) || aspect >= narrowestAspect)
    return fov;
  // The same half width at a unit depth: tan(v' / 2) * aspect = tan(v / 2) * narrowestAspect.
  const float widened = 2.f * std::atan(std::tan(fov * Mathf::Deg2Rad * 0.5f) * narrowestAspect / aspect);
  return Mathf::Clamp(widened * Mathf::Rad2Deg, 0.01f, 179.f);
}

float Camera::TanHalfFov() const { return std::tan(VerticalFieldOfView(Screen::Aspect()) * Mathf::Deg2Rad * 0.5f); }

Matrix4x4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // The inverse of the camera's unscaled pose, then z flipped: our forward is +z, GL's view -z.
  Matrix4x4 world = Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One());
  Matrix4x4 flip;
  flip.At(2, 2) = -1.f;
  return flip * world.Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const { return ProjectionMatrix(Screen::Aspect()); }

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
  // Keeps 0 < n < f whatever the fields hold: near 0.3 with far 0.2 gives a far plane at 1.3.
  const float n = nearClip > 0.f ? nearClip : 0.01f;
  const float f = farClip > n ? farClip : n + 1.f;
  const float a = aspect > 0.f ? aspect : 1.f;
  return Matrix4x4::Perspective(VerticalFieldOfView(a), a, n, f);
}

// Viewport (0.5, 0.5) gives (0, 0, 1) and (1, 1) gives (t * aspect, t, 1). It is left unnormalised
// so that multiplying by a distance yields a point at exactly that depth along forward.
Vector3 Camera::LocalDirection(float vx, float vy) const {
  const float t = TanHalfFov();
  return {(vx * 2.f - 1.f) * t * Screen::Aspect(), (vy * 2.f - 1.f) * t, 1.f};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  const Transform& t = GetTransform();
  const Quaternion r = t.Rotation();
  const Vector3 local = LocalDirection(screen.x / Screen::Width(), screen.y / Screen::Height());
  const Vector3 dir = (r * local).Normalized();
  // The origin uses the unnormalised direction, which puts it on the plane at depth nearClip; with
  // dir it would fall short of that plane away from the centre.
  return {t.Position() + r * local * nearClip, dir};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Transform& t = GetTransform();
  const Vector3 local = Quaternion::Inverse(t.Rotation()) * (world - t.Position());
  // A point in the camera's plane has no projection; take it as barely in front, so that the
  // result stays finite.
  const float depth = std::fabs(local.z) < kMinDepth ? kMinDepth : local.z;
  const float tn = TanHalfFov();
  const float px = local.x / (depth * tn * Screen::Aspect());
  const float py = local.y / (depth * tn);
  // z is the true signed depth, not the substituted one. Behind the camera the division by a
  // negative depth mirrors x and y, so callers must check z before using them.
  return {px * 0.5f + 0.5f, py * 0.5f + 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * Screen::Width(), v.y * Screen::Height(), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * (LocalDirection(viewport.x, viewport.y) * viewport.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint({screen.x / Screen::Width(), screen.y / Screen::Height(), screen.z});
}

}  // namespace engine

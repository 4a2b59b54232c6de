/*
 * Checks that the camera's conversions between world points, screen pixels and rays undo each
 * other and agree with the matrices used for drawing. The fixture gives one tilted camera a fixed
 * pose, and the tests change the static Screen size and then ask the camera again, so each
 * conversion must follow the current size. Further tests cover the view on narrow screens and the
 * choice of the main camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using engine::Camera;
using engine::Quaternion;
using engine::Screen;
using engine::Vector3;

namespace {

// The camera is pitched, turned and off the origin, so a swapped axis or a wrong sign shows up in
// the results. The scene holds the component; the pointer here is only a shortcut to it.
class CameraTest : public testing_support::EngineFixture {
 protected:
  CameraTest() {
    auto& o = scene.CreateObject("Camera");
    o.transform.SetLocalPosition({1.f, 6.f, -9.f});
    o.transform.SetLocalRotation(Quaternion::Euler(35.f, 12.f, 0.f));
    camera = &o.AddComponent<Camera>();
    camera->fieldOfView = 50.f;
  }
  // Screen size is static and would otherwise carry over into later tests.
  ~CameraTest() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

  static void ExpectNear(const Vector3& a, const Vector3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
  }
  Camera* camera = nullptr;
};

// Two portrait sizes and a landscape one, so mixing up width and height cannot pass unnoticed.
const std::pair<int, int> kResolutions[] = {{720, 1280}, {1080, 2340}, {1280, 720}};
// These points must stay in front of the fixture's camera, since the round trip expects a positive
// depth for each. Moving the camera means checking them again.
const Vector3 kPoints[] = {{0, 0, 0}, {2.5f, -1.f, 3.f}, {-4.f, 2.f, 10.f}};

TEST_F(CameraTest, ScreenAndWorldRoundTripAtSeveralResolutions) {
  for (auto [w, h] : kResolutions) {
    Screen::SetSize(w, h);
    for (const Vector3& p : kPoints) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << " " << p);
      // The z of a screen point is its depth in front of the camera. ScreenToWorldPoint needs it
      // to choose one point out of all those behind the same pixel.
      const Vector3 s = camera->WorldToScreenPoint(p);
      EXPECT_GT(s.z, 0.f);
      ExpectNear(camera->ScreenToWorldPoint(s), p, 1e-3f);
      // The ray through the point's pixel passes through the point.
      const engine::Ray ray = camera->ScreenPointToRay(s);
      EXPECT_NEAR(ray.direction.Magnitude(), 1.f, 1e-5f);
      // With a unit direction, the dot product is the distance along the ray to the spot nearest
      // p. If that spot is p itself, the ray passes through it.
      const float along = Vector3::Dot(p - ray.origin, ray.direction);
      ExpectNear(ray.GetPoint(along), p, 1e-3f);
    }
  }
}

TEST_F(CameraTest, ConversionsAgreeWithTheMatricesTheRendererUses) {
  // The GL pipeline (projection x view, then the viewport) must put a point on the same pixel
  // as the CPU conversion, or taps would miss what is drawn.
  for (auto [w, h] : kResolutions) {
    Screen::SetSize(w, h);
    // The view is applied first and the projection second; the order of the product matters.
    const engine::Matrix4x4 vp = camera->ProjectionMatrix() * camera->ViewMatrix();
    for (const Vector3& p : kPoints) {
      const Vector3 ndc = vp.MultiplyPoint(p);
      const Vector3 s = camera->WorldToScreenPoint(p);
      // Maps -1..1 to pixels as a viewport does: on a 720 wide screen, 0 becomes 0.5 x 720 = 360.
      // A twentieth of a pixel is allowed for rounding.
      EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * w, s.x, 0.05f) << p;
      EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * h, s.y, 0.05f) << p;
      // Strictly inside -1..1 means the point lies between the clip planes and is not cut away.
      EXPECT_GT(ndc.z, -1.f);
      EXPECT_LT(ndc.z, 1.f);
    }
  }
}

TEST_F(CameraTest, ScreenCentreLooksForwardAndBehindIsNegative) {
  Screen::SetSize(720, 1280);
  const Vector3 forward = camera->GetTransform().Forward();
  const engine::Ray centre = camera->ScreenPointToRay(engine::Vector2{360.f, 640.f});
  ExpectNear(centre.direction, forward, 1e-5f);
  // Rays start on the near plane, not at the camera's position.
  ExpectNear(centre.origin, camera->GetTransform().Position() + forward * camera->nearClip, 1e-5f);
  // Up on the screen is up in the world for an unrolled camera; right is right.
  const Vector3 top = camera->ScreenToWorldPoint({360.f, 1280.f, 5.f});
  const Vector3 right = camera->ScreenToWorldPoint({720.f, 640.f, 5.f});
  // Both points have depth 5, so their difference lies across the view and its sign along Up tells
  // the direction.
  EXPECT_GT(Vector3::Dot(top - camera->ScreenToWorldPoint({360.f, 640.f, 5.f}), camera->GetTransform().Up()), 0.f);
  EXPECT_GT(Vector3::Dot(right - camera->ScreenToWorldPoint({360.f, 640.f, 5.f}), camera->GetTransform().Right()), 0.f);
  const Vector3 behind = camera->GetTransform().Position() - forward * 3.f;
  // Depth is signed, so callers can tell a point behind the camera from a visible one: three units
  // back gives -3.
  EXPECT_NEAR(camera->WorldToScreenPoint(behind).z, -3.f, 1e-4f);
  // A point in the camera's own plane still converts to finite numbers.
  const Vector3 side = camera->WorldToScreenPoint(camera->GetTransform().Position() + camera->GetTransform().Right());
  // Depth is zero here, where a plain perspective division would give infinity or NaN.
  EXPECT_TRUE(std::isfinite(side.x) && std::isfinite(side.y));
}

// A camera made for 9:16 keeps the width it shows there on longer screens, widening its vertical
// view; on wider screens the vertical view holds. Taps still land where things are drawn.
TEST_F(CameraTest, NarrowestAspectKeepsTheWidthOnLongerScreens) {
  camera->narrowestAspect = 9.f / 16.f;
  // The fixture's 50 degree view has a half angle of 25, so this is 0.4663 x 0.5625 = 0.2623.
  const float halfWidth = std::tan(25.f * engine::Mathf::Deg2Rad) * 9.f / 16.f;  // at a unit depth
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{720, 1560}, std::pair{720, 1680}, std::pair{960, 1280}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    Screen::SetSize(w, h);
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const float vertical = camera->VerticalFieldOfView(aspect);
    // The middle of the right edge at depth 1, so its distance from the centre is half the visible
    // width.
    const Vector3 edge = camera->ScreenToWorldPoint({static_cast<float>(w), static_cast<float>(h) / 2.f, 1.f});
    const Vector3 centre = camera->ScreenToWorldPoint({static_cast<float>(w) / 2.f, static_cast<float>(h) / 2.f, 1.f});
    // The small margin keeps 720 x 1280, which is exactly 9:16, in this branch despite rounding.
    // At 720 x 1560 the aspect is 0.4615, so the half angle's tangent grows to 0.2623 / 0.4615 =
    // 0.568, a vertical view of about 59 degrees.
    if (aspect <= 9.f / 16.f + 1e-6f) {
      EXPECT_NEAR(std::tan(vertical * engine::Mathf::Deg2Rad * 0.5f) * aspect, halfWidth, 1e-5f);
      EXPECT_NEAR((edge - centre).Magnitude(), halfWidth, 1e-4f);
    } else {
      EXPECT_FLOAT_EQ(vertical, 50.f);
    }
    const engine::Matrix4x4 vp = camera->ProjectionMatrix() * camera->ViewMatrix();
    for (const Vector3& p : kPoints) {
      const Vector3 ndc = vp.MultiplyPoint(p);
      const Vector3 s = camera->WorldToScreenPoint(p);
      EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * h, s.y, 0.05f) << p;
    }
  }
  // Zero turns the widening off, so even a very narrow screen keeps the set angle.
  camera->narrowestAspect = 0.f;
  EXPECT_FLOAT_EQ(camera->VerticalFieldOfView(0.3f), 50.f);
}

// The untagged camera serves as main until a tagged one exists, although it was made first. An
// inactive object and a disabled component both rule a camera out, and with none left the answer
// is null.
TEST_F(CameraTest, MainCameraPrefersTheTaggedOneAndSkipsInactive) {
  EXPECT_EQ(Camera::Main(), camera);
  auto& tagged = scene.CreateObject("Tagged");
  tagged.tag = "MainCamera";
  Camera& main = tagged.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), &main);
  tagged.SetActive(false);
  EXPECT_EQ(Camera::Main(), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  engine::Scene other;
  EXPECT_EQ(Camera::MainOf(&other), nullptr);
}

}  // namespace

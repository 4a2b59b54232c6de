#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/progress/Billboard.h"
#include "support/EngineFixture.h"

namespace {

// Turns its object a little every frame, as a camera rig would.
class Turner : public engine::Component {
 public:
  void OnFrame() override { GetTransform().Rotate({2.f, 5.f, 1.f}); }
};

class BillboardTest : public testing_support::EngineFixture {};

TEST_F(BillboardTest, TakesTheMainCamerasOrientationInTheSameFrame) {
  auto& parent = scene.CreateObject("Spinning parent");
  parent.transform.SetLocalRotation(engine::Quaternion::Euler(30.f, 70.f, -20.f));
  parent.AddComponent<Turner>();
  auto& sign = scene.CreateObject("Sign", &parent.transform);
  sign.transform.SetLocalPosition({2.f, 1.f, 0.f});
  sign.AddComponent<game::Billboard>();

  // A camera that is not the main one must be ignored.
  auto& other = scene.CreateObject("Other camera");
  other.AddComponent<engine::Camera>();
  other.transform.SetLocalRotation(engine::Quaternion::Euler(0.f, 180.f, 0.f));
  auto& cam = scene.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform.SetLocalPosition({0.f, 8.f, -10.f});
  cam.transform.SetLocalRotation(engine::Quaternion::Euler(40.f, 10.f, 0.f));
  cam.AddComponent<engine::Camera>();
  cam.AddComponent<Turner>();  // turned in its frame step, after the billboard was created

  for (int frame = 0; frame < 3; ++frame) {
    Frames(1);
    const engine::Vector3 f = sign.transform.Forward(), camF = cam.transform.Forward();
    const engine::Vector3 u = sign.transform.Up(), camU = cam.transform.Up();
    EXPECT_NEAR(f.x, camF.x, 1e-4f);
    EXPECT_NEAR(f.y, camF.y, 1e-4f);
    EXPECT_NEAR(f.z, camF.z, 1e-4f);
    EXPECT_NEAR(u.x, camU.x, 1e-4f);
    EXPECT_NEAR(u.y, camU.y, 1e-4f);
    EXPECT_NEAR(u.z, camU.z, 1e-4f);
  }
}

}  // namespace

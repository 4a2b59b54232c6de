#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ClassSetup.h"
#include "app/GameScenarioVerbs.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Screenshot.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveData.h"
#include "engine/ui/UiSystem.h"
#include "support/ImageCompare.h"
#include "support/TestDataDirectory.h"

namespace testing_support {

// The game's own scene and content on a first launch, drawn off screen at half the phone's size
// and compared with pictures under a test folder's data/ (made once with this code and checked by
// eye). TR_UPDATE_REFERENCES=1 writes them anew instead of comparing.
class MainSceneScreenshotFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 360, kHeight = 640;
  static constexpr float kStep = 1.f / 120.f;

  // The folder under tests/ whose data/ holds the reference pictures.
  explicit MainSceneScreenshotFixture(std::string folder) : folder_(std::move(folder)) {}

  void SetUp() override {
    std::string error;
    if (!engine::OffscreenContext::Shared(&error)) FAIL() << "no off-screen GL context: " << error;
    data_.Open("shot", false, "");
    LoadScene(kWidth, kHeight);
  }
  void TearDown() override {
    UnloadScene();
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    data_.Close();
  }

  // The scene afresh on a screen of that size, from what the data directory holds now (a test may
  // write saves between two loads), with seed 1 and fresh time and input.
  void LoadScene(int width, int height) {
    UnloadScene();
    engine::PreferenceStore::Reload();
    engine::SaveData::Reload();
    engine::Time::Reset();
    engine::Random::SetSeed(1);
    engine::Input::Reset();
    engine::Screen::SetSize(width, height);

    app::RegisterAllClasses();
    assets_ = std::make_unique<engine::AssetDatabase>();
    app::PrepareAssets(*assets_);
    scene_ = std::make_unique<engine::Scene>();
    engine::Scene::MakeCurrent(scene_.get());
    engine::PhysicsWorld::For(*scene_);
    ui_ = std::make_unique<engine::UiSystem>(*scene_);
    scene_->AddSystem(ui_.get());
    engine::LoadSceneFile(*scene_, "scenes/main", *assets_);
  }
  void UnloadScene() {
    ui_.reset();
    scene_.reset();
    assets_.reset();
    engine::Scene::MakeCurrent(nullptr);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene_->Frame(kStep);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 120.f + 0.5f)); }
  void Press(const char* path) {
    const engine::UiPressResult r = ui_->PressButtonAt(path);
    ASSERT_TRUE(r.pressed) << r.message;
    Frames(1);
  }
  // A tap where the camera shows that object (a chapter-start coin card), as a finger gives it.
  void TapAt(const engine::SceneObject& object) {
    engine::Vector2 at;
    ASSERT_EQ(app::WorldOnScreen(*scene_, object.transform.Position(), at), "");
    engine::UiSystem::InjectTap(at.x, at.y);
  }
  // At half the phone's size unless told another.
  void CompareWithReference(const std::string& name, int width = kWidth, int height = kHeight) {
    engine::Image actual;
    std::string error;
    ASSERT_TRUE(engine::Screenshot::Capture(*scene_, width, height, actual, &error)) << error;
    const std::string file = TR_TEST_DIR "/" + folder_ + "/data/" + name + ".png";
    if (const char* update = std::getenv("TR_UPDATE_REFERENCES"); update && *update == '1') {
      ASSERT_TRUE(actual.SavePng(file));
      return;
    }
    engine::Image expected;
    ASSERT_TRUE(engine::Image::Load(file, expected, &error)) << file << ": " << error;
    // Software rasterisers may differ in the last bit of a colour and along edges, never more.
    const auto r = testing_support::ImageCompare::Compare(expected, actual, 6, 0.004, name);
    EXPECT_TRUE(r.match) << r.message;
  }

  std::unique_ptr<engine::AssetDatabase> assets_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<engine::UiSystem> ui_;
  TestDataDirectory data_;
  std::string folder_;
};

}  // namespace testing_support

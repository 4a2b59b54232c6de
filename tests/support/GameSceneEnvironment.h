#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "support/TestDataDirectory.h"

namespace testing_support {

// What a game fixture's scene runs in: a data directory of its own (removed afterwards), reset
// time and input, seed 1, no recorded pulses, and the scene made current with physics and a UI
// system. Open in SetUp, Close in TearDown.
class GameSceneEnvironment {
 public:
  void Open(engine::Scene& scene, const std::string& name) {
    data_.Open(name);
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Random::SetSeed(1);
    engine::Haptics::ClearRecorded();
    engine::Scene::MakeCurrent(&scene);
    engine::PhysicsWorld::For(scene);
    ui = std::make_unique<engine::UiSystem>(scene);
    scene.AddSystem(ui.get());
  }
  void Close(engine::Scene& scene) {
    engine::Input::Reset();
    scene.RemoveSystem(ui.get());
    ui.reset();
    engine::Scene::MakeCurrent(nullptr);
    data_.Close();
  }
  // No callback of the scene may have stopped at a fault (the dispatch boundary names it "on '...'").
  static void ExpectNoFaults(const engine::LogCapture& log) {
    for (const auto& line : log.lines)
      EXPECT_FALSE(line.level == engine::LogLevel::Error && line.text.find(" on '") != std::string::npos) << line.text;
  }

  // An image over the whole canvas: every press under it lands on UI.
  static engine::SceneObject& CoverWithUi(engine::Scene& scene, engine::Canvas& canvas) {
    auto& cover = scene.CreateObject("Cover", &canvas.Owner().transform);
    auto& rect = cover.AddComponent<engine::UiRect>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    cover.AddComponent<engine::UiImage>();
    return cover;
  }

  std::unique_ptr<engine::UiSystem> ui;

 private:
  TestDataDirectory data_;
};

}  // namespace testing_support

#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace testing_support {

constexpr float kStep = 1.f / 120.f;

// Sets one coordinate (0 x, 1 y, 2 z) of a transform's local position.
inline void SetLocalAxis(engine::Transform& t, int axis, float value) {
  engine::Vector3 p = t.localPosition;
  p[axis] = value;
  t.SetLocalPosition(p);
}
inline void ShiftLocalAxis(engine::Transform& t, int axis, float by) {
  engine::Vector3 p = t.localPosition;
  p[axis] += by;
  t.SetLocalPosition(p);
}

// A fresh live scene with reset time and a fixed seed; the log is captured.
class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() {
    engine::Time::Reset();
    engine::Random::SetSeed(1);
    engine::Scene::MakeCurrent(&scene);
  }
  ~EngineFixture() override { engine::Scene::MakeCurrent(nullptr); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kStep);
  }

  engine::LogCapture log;
  engine::Scene scene;
};

// Records its lifecycle calls into a shared journal as "name:Callback".
class Recorder : public engine::Component {
 public:
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
  }
  // The label the next Recorder takes (components run OnCreated inside AddComponent).
  static std::string& NextLabel() {
    static std::string l = "r";
    return l;
  }
  std::string label = NextLabel();
  void Note(const char* what) { Journal().push_back(label + ":" + what); }
  void OnCreated() override { Note("OnCreated"); }
  void OnActivated() override { Note("OnActivated"); }
  void OnFirstFrame() override { Note("OnFirstFrame"); }
  void OnFrame() override { Note("OnFrame"); }
  void OnAfterFrame() override { Note("OnAfterFrame"); }
  void OnDeactivated() override { Note("OnDeactivated"); }
  void OnRemoved() override { Note("OnRemoved"); }
};

}  // namespace testing_support

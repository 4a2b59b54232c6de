#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "support/EngineFixture.h"

using engine::Input;

namespace {

class InputTest : public testing_support::EngineFixture {
 protected:
  InputTest() { Input::Reset(); }
  ~InputTest() override { Input::Reset(); }
};

// Records what the pointer and keys look like from inside each frame's OnFrame.
class InputProbe : public engine::Component {
 public:
  std::vector<std::string> seen;
  void OnFrame() override {
    std::string s;
    if (Input::PointerPressed()) s += "pressed ";
    if (Input::PointerReleased()) s += "released ";
    if (Input::PointerHeld()) s += "held ";
    if (Input::KeyPressed("s")) s += "S ";
    if (Input::KeyPressed("F1")) s += "F1 ";
    seen.push_back(s);
  }
};

TEST_F(InputTest, WhatArrivesBetweenFramesCountsForTheNextFrameOnly) {
  auto& probe = scene.CreateObject("Probe").AddComponent<InputProbe>();
  Frames(1);  // the probe's first frame
  Input::InjectPointerPress(10.f, 20.f);
  Input::InjectKey("S");
  Input::InjectKey("F1");
  EXPECT_FALSE(Input::PointerPressed());  // not before the frame it belongs to
  Frames(2);
  Input::InjectPointerMove(30.f, 40.f);
  Input::InjectPointerRelease(35.f, 45.f);
  Frames(2);
  // A tap within one frame: pressed and released together, not held afterwards.
  Input::InjectPointerPress(1.f, 2.f);
  Input::InjectPointerRelease(1.f, 2.f);
  Frames(1);
  const std::vector<std::string> expected = {"", "pressed held S F1 ", "held ", "released ", "", "pressed released "};
  EXPECT_EQ(probe.seen, expected);
  EXPECT_EQ(Input::PointerPosition(), engine::Vector2(1.f, 2.f));
}

TEST_F(InputTest, KeysListInOrderAndForget) {
  Input::InjectKey("Space");
  Input::InjectKey("D");
  Input::InjectKey("");  // ignored
  Frames(1);
  EXPECT_EQ(Input::KeysPressed(), (std::vector<std::string>{"Space", "D"}));
  EXPECT_TRUE(Input::KeyPressed("SPACE"));
  EXPECT_FALSE(Input::KeyPressed("Spac"));
  Frames(1);
  EXPECT_TRUE(Input::KeysPressed().empty());
  Input::InjectKey("G");
  Input::Reset();
  Frames(1);
  EXPECT_FALSE(Input::KeyPressed("G"));
}

}  // namespace

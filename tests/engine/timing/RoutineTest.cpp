/*
 * Checks when routines start, resume and end, measured against the frame counter. Runner's
 * routines write their progress into a list, with the frame number where timing matters; the tests
 * start them, advance the scene and compare the list. Frames steps 1/120 s at a time, so a wait in
 * seconds becomes a frame count by multiplying by 120.
 */
#include <gtest/gtest.h>

#include "engine/timing/Routine.h"
#include "support/EngineFixture.h"

using engine::Component;
using engine::NextFrame;
using engine::Routine;
using engine::WaitSeconds;
using testing_support::EngineFixture;

namespace {

class Runner : public Component {
 public:
  std::vector<std::string> steps;
  // Suspends n times, so "end" comes n frames after the start; with n = 0 it is written inside the
  // starting call.
  Routine Counting(int n) {
    for (int i = 0; i < n; ++i) {
      steps.push_back("step" + std::to_string(i) + "@" + std::to_string(engine::Time::frameCount));
      co_await NextFrame();
    }
    steps.push_back("end");
  }
  Routine Timed(float seconds) {
    steps.push_back("before");
    co_await WaitSeconds(seconds);
    steps.push_back("after@" + std::to_string(engine::Time::frameCount));
  }
  Routine Faulting() {
    // Puts the fault in a later frame, so it is raised while the scene advances and not inside the
    // starting call.
    co_await NextFrame();
    engine::Ref<engine::SceneObject> none;
    none->SetActive(false);
    steps.push_back("unreached");
  }
  Routine Outer() {
    // Started as a routine of its own; the outer one merely waits on its handle, so stopping the
    // outer leaves this one running.
    auto inner = StartRoutine(Timed(0.05f));
    co_await engine::WaitRoutine(inner);
    steps.push_back("outer done");
  }
  void Ping() { steps.push_back("ping@" + std::to_string(engine::Time::frameCount)); }
  static void Describe(engine::ClassBuilder<Runner>& c) { c.Name("Runner").Method("Ping", &Runner::Ping); }
};

class RoutineTest : public EngineFixture {
 protected:
  Runner& runner = scene.CreateObject("runner").AddComponent<Runner>();
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCall) {
  auto h = runner.StartRoutine(runner.Counting(2));
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"step0@0"}));
  EXPECT_TRUE(runner.IsRoutineRunning(h));
  Frames(2);
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"step0@0", "step1@1", "end"}));
  EXPECT_FALSE(runner.IsRoutineRunning(h));
  runner.StopRoutine(h);  // harmless once finished
}

// The three frames beforehand show that the wait counts from its start: 3 + 0.5 * 120 = 63.
TEST_F(RoutineTest, SecondsAreCountedInGameTime) {
  Frames(3);
  runner.StartRoutine(runner.Timed(0.5f));
  Frames(59);
  EXPECT_EQ(runner.steps.size(), 1u);
  Frames(1);  // exactly 60 frames of 1/120 s later
  EXPECT_EQ(runner.steps.back(), "after@63");
}

// After 0.3 s the wait still holds; the second frame brings the total to about 0.63 s, past 0.5.
TEST_F(RoutineTest, LongFramesEndAWaitOnTheFirstFrameThatReachesIt) {
  runner.StartRoutine(runner.Timed(0.5f));
  scene.Frame(0.3f);
  EXPECT_EQ(runner.steps.size(), 1u);
  scene.Frame(5.f);  // capped at 1/3 s, still past the wait
  EXPECT_EQ(runner.steps.back(), "after@2");
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButDisablingDoesNot) {
  auto h = runner.StartRoutine(runner.Counting(100));
  runner.SetEnabled(false);
  Frames(2);
  EXPECT_EQ(runner.steps.size(), 3u);  // went on while disabled
  runner.Owner().SetActive(false);
  // Asked with no frame in between: deactivation ends the routine at once, and activating the
  // object again does not revive it.
  EXPECT_FALSE(runner.IsRoutineRunning(h));
  runner.Owner().SetActive(true);
  Frames(2);
  EXPECT_EQ(runner.steps.size(), 3u);
  // Starting one on an inactive object is refused with an error.
  runner.Owner().SetActive(false);
  EXPECT_FALSE(runner.StartRoutine(runner.Counting(1)));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "inactive"));
}

TEST_F(RoutineTest, AFaultEndsTheRoutineAndIsLogged) {
  auto h = runner.StartRoutine(runner.Faulting());
  Frames(1);
  EXPECT_FALSE(runner.IsRoutineRunning(h));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "routine"));
  EXPECT_TRUE(runner.steps.empty());
}

TEST_F(RoutineTest, StopEndsOnlyTheStoppedRoutine) {
  auto outer = runner.StartRoutine(runner.Outer());
  runner.StopRoutine(outer);
  // The inner wait of 0.05 s takes 6 frames, so ten are enough for "outer done" to show up if the
  // outer were still alive.
  Frames(10);
  // The inner routine it started goes on to its end; the outer never resumes.
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"before", "after@6"}));
}

TEST_F(RoutineTest, WaitForAnotherRoutine) {
  runner.StartRoutine(runner.Outer());
  Frames(10);
  EXPECT_EQ(runner.steps.back(), "outer done");
}

TEST_F(RoutineTest, DestroyedOwnerEndsItsRoutines) {
  auto h = runner.StartRoutine(runner.Counting(100));
  scene.Destroy(runner.Owner());
  Frames(1);
  // Asks the scene and not the runner, which was destroyed together with its owner.
  EXPECT_FALSE(scene.Routines().IsRunning(h));
  EXPECT_EQ(scene.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, CallsByName) {
  runner.CallLater("Ping", 0.1f);
  runner.CallRepeating("Ping", 0.5f, 0.25f);
  runner.CallLater("Missing", 0.1f);
  // The unknown name is reported when the call is scheduled, before any frame has passed.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Missing"));
  EXPECT_TRUE(runner.IsCallPending("Ping"));
  Frames(12);
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"ping@12"}));
  // This stops at frame 102, short of the repeat due at 120; after the cancel, 60 more frames pass
  // 120 and 150 without a ping.
  Frames(90);  // 0.5 s at frame 60, then 90, 120 (0.25 s apart)
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"ping@12", "ping@60", "ping@90"}));
  runner.CancelCalls("Ping");
  Frames(60);
  EXPECT_EQ(runner.steps.size(), 3u);
}

}  // namespace

/*
 * Checks the easing curves and the tweens that use them by stepping a live scene and comparing
 * values on exact frames. The fixture supplies one object, its transform and a float for tweens to
 * move, and the frame counts rest on 120 frames per second, so 0.05 s is 6 frames and 0.1 s is 12.
 * A test makes its tweens, lets Frames run the routines and after them the tweens, then reads
 * values, handles and callback counts between frames. Callbacks that capture a test's locals by
 * reference need those locals for as long as their tween can still be stepped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/timing/Ease.h"
#include "engine/timing/Tween.h"
#include "engine/timing/TweenManager.h"
#include "engine/timing/WaitForTween.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

TEST(Ease, ValuesAtTheEndsQuarterAndHalf) {
  struct Case {
    Ease ease;
    const char* name;
    // The Back curves leave the range 0 to 1: InBack gives -0.0877 at a half and OutBack 1.0877.
    // So only the input of a curve is clamped, not its result.
    float quarter, half;
  } cases[] = {
      {Ease::Linear, "Linear", 0.25f, 0.5f},           {Ease::InQuad, "InQuad", 0.0625f, 0.25f},
      {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f},      {Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f},
      {Ease::InCubic, "InCubic", 0.015625f, 0.125f},   {Ease::OutCubic, "OutCubic", 0.578125f, 0.875f},
      {Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f}, {Ease::InSine, "InSine", 0.076120f, 0.292893f},
      {Ease::OutSine, "OutSine", 0.382683f, 0.707107f}, {Ease::InOutSine, "InOutSine", 0.146447f, 0.5f},
      {Ease::InBack, "InBack", -0.064137f, -0.087698f}, {Ease::OutBack, "OutBack", 0.817410f, 1.087697f},
      {Ease::InOutBack, "InOutBack", -0.099682f, 0.5f},
  };
  // An ease added without a row stops the test here, before the rows are used to index the name
  // table.
  ASSERT_EQ(std::size(EnumNames<Ease>::values), std::size(cases));
  for (const Case& c : cases) {
    // Looks the row up by the enumerator's number, which works only while the eases count up from
    // 0 in the order of the name table. The next check fails if they don't.
    const auto& named = EnumNames<Ease>::values[static_cast<int>(c.ease)];
    EXPECT_EQ(named.first, c.ease) << c.name;
    EXPECT_STREQ(named.second, c.name);  // content names eases so
    // The ends are exact: a tween lands on its end value.
    EXPECT_EQ(EaseValue(c.ease, 0.f), 0.f) << c.name;
    EXPECT_EQ(EaseValue(c.ease, 1.f), 1.f) << c.name;
    // The expected values are written to about six decimals, hence a tolerance here where the ends
    // are compared exactly.
    EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.quarter, 1e-5f) << c.name;
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-5f) << c.name;
    // Out mirrors In, InOut is symmetric about the middle.
    for (float t = 0.f; t <= 1.f; t += 0.125f) {
      // 'O' picks the Out curves alone, since the InOut names begin with 'I'.
      if (c.name[0] == 'O') {
        // Needs each In ease to stand directly before its Out in the enum. OutQuad at 0.25 is then
        // 1 - InQuad(0.75) = 1 - 0.5625 = 0.4375.
        Ease in = static_cast<Ease>(static_cast<int>(c.ease) - 1);
        EXPECT_NEAR(EaseValue(c.ease, t), 1.f - EaseValue(in, 1.f - t), 1e-5f) << c.name << " at " << t;
      }
      if (std::string(c.name).starts_with("InOut")) {
        EXPECT_NEAR(EaseValue(c.ease, t), 1.f - EaseValue(c.ease, 1.f - t), 1e-5f) << c.name << " at " << t;
      }
    }
    // Out of range and not a number: clamped.
    EXPECT_EQ(EaseValue(c.ease, -2.f), 0.f) << c.name;
    EXPECT_EQ(EaseValue(c.ease, 3.f), 1.f) << c.name;
    // A NaN fails every ordered comparison, so a plain min/max clamp could let it through into the
    // target's value.
    EXPECT_EQ(EaseValue(c.ease, std::nanf("")), 0.f) << c.name;
  }
  // Tweens below that set no ease count on this one: halfway through they stand at 0.75 of the
  // way, not at 0.5.
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

// Ends its routine's wait on a tween, noting the frame it was released on.
class Waiter : public Component {
 public:
  std::vector<std::string> released;
  // Both parameters are taken by value, so the coroutine's frame holds its own copies. A reference
  // to the temporary label would dangle once the wait suspends.
  Routine Await(std::string label, Tween tween) {
    co_await WaitForTween(tween);
    // Runs in the routine phase of the first frame that finds the tween over, whether it
    // completed, was killed or lost its target.
    released.push_back(label + "@" + std::to_string(Time::frameCount));
  }
};

class TweenTest : public EngineFixture {
 protected:
  // The initialisers depend on this order: the base fixture's scene comes first, then the object,
  // then the reference to its transform.
  SceneObject& object = scene.CreateObject("mover");
  Transform& transform = object.transform;
  float value = 0.f;

  // The tween's target is `object`, so killing by that object or destroying it ends this tween
  // too. All tweens made here share `value`, and two running together would overwrite each other.
  Tween ValueTween(float end, float duration) {
    return Tweens::To(
        object, [this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
};

TEST_F(TweenTest, DelayedMoveStartsFromWhereItIsThenAndLandsExactlyAtItsEnd) {
  int64_t completedAt = 0;
  Tween t = Tweens::Move(transform, {3.f, -1.f, 2.f}, 0.5f)
                .WithDelay(0.25f)
                .WithEase(Ease::Linear)
                .OnComplete([&] { completedAt = Time::frameCount; });
  // The delay of 0.25 s is 30 frames, so this stops one frame short of it.
  Frames(29);
  EXPECT_EQ(transform.Position(), Vector3::Zero());  // still waiting
  // Moving the object during the delay tells the two possible starts apart: from x = 1 the halfway
  // point is 1 + (3 - 1) * 0.5 = 2, while a start taken at creation would give 1.5.
  transform.SetLocalPosition({1.f, 0.f, 0.f});
  Frames(1);  // 0.25 s: starts from here
  EXPECT_NEAR(transform.Position().x, 1.f, 1e-4f);
  Frames(30);
  EXPECT_NEAR(transform.Position().x, 2.f, 1e-3f);
  Frames(29);
  EXPECT_TRUE(t.IsActive());
  EXPECT_LT(transform.Position().x, 3.f);
  Frames(1);  // 0.25 + 0.5 s = frame 90
  EXPECT_EQ(transform.Position(), Vector3(3.f, -1.f, 2.f));
  EXPECT_EQ(completedAt, 90);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, EveryTransformPropertyHalfwayAndAtTheEnd) {
  SceneObject& parent = scene.CreateObject("parent");
  parent.transform.SetLocalPosition({10.f, 0.f, 0.f});
  Transform& child = scene.CreateObject("child", &parent.transform).transform;
  // The angle from identity carries no count of turns, so a full turn reads 180 halfway and 0 at
  // the end. The halfway value is what shows that RotateBy turned at all.
  auto angle = [](const Transform& t) { return Quaternion::Angle(t.Rotation(), Quaternion::Identity()); };
  struct Case {
    const char* name;
    std::function<Tween()> make;
    std::function<float()> read;
    // The parent stands at x = 10, which separates world from local: Move goes from world 10 to 2
    // and passes 6, while MoveLocal goes from local 0 to 2 and reads 11, then 12, in world space.
    float half, end;
  } cases[] = {
      {"Move", [&] { return Tweens::Move(child, {2.f, 2.f, 0.f}, 0.1f); }, [&] { return child.Position().x; }, 6.f,
       2.f},
      {"MoveX", [&] { return Tweens::MoveX(child, 14.f, 0.1f); }, [&] { return child.Position().x; }, 12.f, 14.f},
      {"MoveLocal", [&] { return Tweens::MoveLocal(child, {2.f, 2.f, 0.f}, 0.1f); },
       [&] { return child.Position().x; }, 11.f, 12.f},
      {"MoveLocalX", [&] { return Tweens::MoveLocalX(child, -4.f, 0.1f); }, [&] { return child.localPosition.x; },
       -2.f, -4.f},
      {"Scale", [&] { return Tweens::Scale(child, 3.f, 0.1f); }, [&] { return child.localScale.y; }, 2.f, 3.f},
      {"Rotate", [&] { return Tweens::Rotate(child, Vector3(0.f, 0.f, 90.f), 0.1f); }, [&] { return angle(child); },
       45.f, 90.f},
      {"RotateBy", [&] { return Tweens::RotateBy(child, {0.f, 0.f, 360.f}, 0.1f); }, [&] { return angle(child); },
       180.f, 0.f},
  };
  for (const Case& c : cases) {
    // The row before leaves the child moved, turned or scaled, and the halfway values hold only
    // from this pose.
    child.SetLocalPosition(Vector3::Zero());
    child.SetLocalRotation(Quaternion::Identity());
    child.SetLocalScale(Vector3::One());
    Tween t = c.make().WithEase(Ease::Linear);
    Frames(6);
    EXPECT_NEAR(c.read(), c.half, 0.05f) << c.name;
    Frames(6);
    EXPECT_NEAR(c.read(), c.end, 0.05f) << c.name;
    EXPECT_FALSE(t.IsActive()) << c.name;
  }
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  struct Case {
    LoopType type;
    int loops;
    int frames;
    // With 12 frames per play, frame 15 is 3 frames into the second play: 0.25 when restarting, 1
    // - 0.25 = 0.75 on the way back. 1203 = 100 * 12 + 3 falls in a forward play and 1215 = 101 *
    // 12 + 3 in a backward one.
    float value;
    bool active;
  } cases[] = {
      {LoopType::Restart, 2, 15, 0.25f, true}, {LoopType::Restart, 2, 24, 1.f, false},
      {LoopType::Yoyo, 2, 15, 0.75f, true},    {LoopType::Yoyo, 2, 24, 0.f, false},
      {LoopType::Yoyo, 3, 36, 1.f, false},     {LoopType::Restart, -1, 1203, 0.25f, true},
      {LoopType::Yoyo, -1, 1203, 0.25f, true}, {LoopType::Yoyo, -1, 1215, 0.75f, true},
  };
  for (const Case& c : cases) {
    value = 0.f;
    int completed = 0;
    // 0 to 1 in 12 frames per play.
    Tween t = ValueTween(1.f, 0.1f).WithEase(Ease::Linear).WithLoops(c.loops, c.type).OnComplete([&] { ++completed; });
    Frames(c.frames);
    std::string name = (c.type == LoopType::Yoyo ? "yoyo " : "restart ") + std::to_string(c.loops) + " after " +
                       std::to_string(c.frames);
    EXPECT_EQ(t.IsActive(), c.active) << name;
    // OnComplete belongs to the whole tween, not to each play: one call after the last loop, none
    // while it still runs.
    EXPECT_EQ(completed, c.active ? 0 : 1) << name;
    if (c.active) {
      EXPECT_NEAR(value, c.value, 1e-4f) << name;
    } else {
      EXPECT_EQ(value, c.value) << name;  // exactly the final value
    }
    // An endless tween left running would go on writing `value` during the next row, and its
    // callback refers to this row's `completed`.
    t.Kill();
  }
}

TEST_F(TweenTest, EndedTweensLeaveTheOthersWithTheirOwnValuesAndCallbacks) {
  // Half of them end early and are compacted away; the rest must keep their own setters.
  std::vector<float> values(8, 0.f);
  std::vector<int> updates(8, 0);
  // Even entries last 6 frames and odd ones 24, so the tweens that end early lie between the ones
  // that stay.
  for (int i = 0; i < 8; ++i)
    Tweens::To(
        object, [&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; },
        static_cast<float>(i + 1), i % 2 ? 0.2f : 0.05f)
        .WithEase(Ease::Linear)
        .OnUpdate([&updates, i] { ++updates[i]; });
  // At frame 12 the odd entries are halfway through their 24 frames, at half of i + 1.
  Frames(12);
  for (int i = 1; i < 8; i += 2) EXPECT_NEAR(values[i], (i + 1) * 0.5f, 1e-4f) << i;
  Tween late = ValueTween(1.f, 0.05f);  // joins after the compacted ones
  Frames(12);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(values[i], static_cast<float>(i + 1)) << i;
    // OnUpdate runs once per step, the last one included, so a callback that slid to another tween
    // would show up in these counts.
    EXPECT_EQ(updates[i], i % 2 ? 24 : 6) << i;
  }
  EXPECT_EQ(value, 1.f);
  EXPECT_EQ(scene.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillWithoutCompletingKeepsTheValueAndSkipsOnComplete) {
  int completed = 0;
  Tween a = ValueTween(1.f, 0.1f).OnComplete([&] { ++completed; });
  Frames(6);
  // Kept for the end of the test too, where the back-and-forth tween starts from this value and
  // must return to it.
  const float mid = value;
  a.Kill();
  // Well past the 6 frames the tween had left, so one still running would have changed the value.
  Frames(20);
  EXPECT_EQ(value, mid);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(a.IsActive());
  // A dead handle, or one never set, takes every call harmlessly.
  a.WithEase(Ease::InBack).WithDelay(1.f).WithLoops(3).OnComplete([&] { ++completed; }).Kill(true);
  Tween none;
  none.WithLoops(-1).Kill();
  EXPECT_FALSE(none.IsActive());
  EXPECT_EQ(completed, 0);

  // Completing jumps to the final value at once, even before the delay is over.
  Tween b = Tweens::MoveX(transform, 5.f, 1.f).WithDelay(1.f).OnComplete([&] { ++completed; });
  b.Kill(true);
  EXPECT_EQ(transform.Position().x, 5.f);
  EXPECT_EQ(completed, 1);
  Tween c = ValueTween(4.f, 1.f).WithLoops(2, LoopType::Yoyo);
  // Lets the tween start and move away from its start before it is completed.
  Frames(3);
  c.Kill(true);
  EXPECT_EQ(value, mid);  // where an even back-and-forth ends: its start
}

TEST_F(TweenTest, KillByTargetEndsOnlyThatTargetsTweens) {
  SceneObject& other = scene.CreateObject("other");
  Component& part = object.AddComponent<Waiter>();
  float partValue = 0.f;
  Tweens::Move(transform, {1.f, 1.f, 1.f}, 0.1f);
  Tweens::Scale(transform, 2.f, 0.1f);
  ValueTween(1.f, 0.1f);
  Tweens::To(
      part, [&] { return partValue; }, [&](float v) { partValue = v; }, 1.f, 0.1f);
  Tween keep = Tweens::MoveX(other.transform, 4.f, 0.1f);
  // The three are the move, the scale and the value tween, which has `object` as its target.
  EXPECT_EQ(Tweens::Kill(transform), 3);  // the transform stands for its object
  EXPECT_EQ(Tweens::Kill(object), 0);
  Frames(12);
  EXPECT_EQ(transform.Position(), Vector3::Zero());
  EXPECT_EQ(transform.localScale, Vector3::One());
  EXPECT_EQ(value, 0.f);
  EXPECT_EQ(partValue, 1.f);  // a component is a target of its own
  EXPECT_EQ(other.transform.Position().x, 4.f);
}

TEST_F(TweenTest, TweensRunWhileInactiveAndDieWithTheirTarget) {
  Waiter& waiter = scene.CreateObject("waiter").AddComponent<Waiter>();
  int completed = 0;
  Tween t = Tweens::Move(transform, {10.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++completed; });
  waiter.StartRoutine(waiter.Await("destroyed", t));
  object.SetActive(false);
  Frames(6);
  EXPECT_GT(transform.localPosition.x, 0.f);
  // The object is removed only at the end of the next frame, after that frame's routines have run,
  // so the waiting routine goes on in frame 8.
  scene.Destroy(object);
  Frames(1);  // removed at the end of frame 7
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(scene.Tweens().ActiveCount(), 0u);
  // As long as the whole tween, so one that had outlived its target would have completed by now.
  Frames(120);
  EXPECT_EQ(waiter.released, (std::vector<std::string>{"destroyed@8"}));
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, WaitingRoutinesAreReleasedByCompletionAndByKill) {
  Waiter& waiter = scene.CreateObject("waiter").AddComponent<Waiter>();
  Tween done = ValueTween(1.f, 0.05f);  // ends in frame 6's tween phase, after the routines
  Tween killed = Tweens::MoveX(transform, 1.f, 1.f);
  waiter.StartRoutine(waiter.Await("done", done));
  waiter.StartRoutine(waiter.Await("killed", killed));
  Frames(2);
  // Killed between frames 2 and 3, so the routines of frame 3 already find it over.
  killed.Kill();
  Frames(10);
  EXPECT_EQ(waiter.released, (std::vector<std::string>{"killed@3", "done@7"}));
}

TEST_F(TweenTest, OnOnePropertyTheLaterTweenWins) {
  std::vector<std::string> order;
  Tween first = Tweens::MoveX(transform, 10.f, 0.5f).OnUpdate([&] { order.push_back("first"); });
  Tween second =
      Tweens::MoveX(transform, -10.f, 0.5f).WithEase(Ease::Linear).OnUpdate([&] { order.push_back("second"); });
  Frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  // The second started from what the first wrote in that step.
  const float secondStart = 10.f * EaseValue(Ease::OutQuad, 1.f / 60.f);
  Frames(29);
  // Frame 30 is halfway for both. The second started at 10 * (1 - (59/60)^2), about 0.331, and is
  // now near -4.835; the first wrote x earlier in the same step and was overwritten.
  EXPECT_NEAR(transform.Position().x, secondStart + (-10.f - secondStart) * 0.5f, 1e-3f);
  Frames(30);
  EXPECT_EQ(transform.Position().x, -10.f);
  EXPECT_FALSE(first.IsActive());
  EXPECT_FALSE(second.IsActive());
}

TEST_F(TweenTest, AFaultingCallbackIsLoggedAndTheOthersGoOn) {
  Waiter& owner = scene.CreateObject("faulty").AddComponent<Waiter>();
  float faultyValue = 0.f;
  Tweens::To(
      owner, [&] { return faultyValue; }, [&](float v) { faultyValue = v; }, 1.f, 0.05f)
      .OnComplete([] {
        // An unset Ref faults when it is dereferenced, and the log is expected to name it as a
        // missing reference.
        Ref<SceneObject> missing;
        missing->SetActive(false);
      });
  int completedAfter = 0;
  // Ends in the same step as the faulty tween and was made after it, so it completes only if the
  // fault does not cut the step short.
  Tween later = ValueTween(2.f, 0.05f).OnComplete([&] { ++completedAfter; });
  // A faulting setter ends its tween.
  Tween broken = Tweens::To(
      object, [] { return 0.f; }, [](float) { throw std::runtime_error("setter broke"); }, 1.f, 0.5f);
  Tween mover = Tweens::MoveX(transform, 1.f, 0.1f);
  Frames(12);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "tween OnComplete"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'faulty'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "missing reference"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "tween setter on 'mover': setter broke"));
  // One entry over 12 frames shows the tween ended at its first fault; still running, it would log
  // on every step.
  EXPECT_EQ(log.Count("setter broke"), 1);
  EXPECT_FALSE(broken.IsActive());
  EXPECT_EQ(faultyValue, 1.f);
  EXPECT_EQ(value, 2.f);
  EXPECT_EQ(completedAfter, 1);
  EXPECT_EQ(transform.Position().x, 1.f);
}

TEST_F(TweenTest, ATweenMadeInACallbackStartsOnTheNextStep) {
  float second = 0.f;
  // Declared outside the callback so that the handle can be checked after the callback has
  // returned.
  Tween inner;
  ValueTween(1.f, 0.05f).OnComplete([&] {
    inner = Tweens::To(
                object, [&] { return second; }, [&](float v) { second = v; }, 1.f, 0.05f)
                .WithEase(Ease::Linear);
  });
  Frames(6);
  EXPECT_TRUE(inner.IsActive());
  EXPECT_EQ(second, 0.f);  // not stepped in the step that made it
  Frames(1);
  // One frame of the inner tween's six.
  EXPECT_NEAR(second, 1.f / 6.f, 1e-4f);
}

TEST_F(TweenTest, InstantAndNonFiniteDurationsCompleteOnTheFirstStep) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float duration : {0.f, -1.f, std::nanf(""), inf}) {
    value = 0.f;
    int completed = 0;
    // A delay that is not a number counts as no delay; otherwise nothing would complete on the
    // first step.
    Tween t = ValueTween(2.f, duration).WithDelay(std::nanf("")).OnComplete([&] { ++completed; });
    Frames(1);
    EXPECT_EQ(value, 2.f) << duration;
    EXPECT_EQ(completed, 1) << duration;
    EXPECT_FALSE(t.IsActive()) << duration;
  }
  // Endless and instant: one play per step, and the step still returns.
  value = 0.f;
  Tween endless = ValueTween(2.f, 0.f).WithLoops(-1, LoopType::Yoyo);
  Frames(1);
  EXPECT_EQ(value, 2.f);
  Frames(1);
  EXPECT_EQ(value, 0.f);
  EXPECT_TRUE(endless.IsActive());
}

TEST_F(TweenTest, CustomAndDefaultEasesShapeTheTween) {
  float cubic = 0.f, broken = 0.f;
  ValueTween(1.f, 0.1f);  // the default ease
  Tweens::To(
      object, [&] { return cubic; }, [&](float v) { cubic = v; }, 1.f, 0.1f)
      .WithEase([](float t) { return t * t * t; });
  Tweens::To(
      object, [&] { return broken; }, [&](float v) { broken = v; }, 1.f, 0.1f)
      .WithEase([](float) { return std::numeric_limits<float>::quiet_NaN(); });
  // Six of 12 frames puts every tween at t = 0.5: OutQuad gives 0.75, the cube 0.125 and the
  // linear fallback 0.5.
  Frames(6);
  EXPECT_NEAR(value, 0.75f, 1e-4f);
  EXPECT_NEAR(cubic, 0.125f, 1e-4f);
  EXPECT_NEAR(broken, 0.5f, 1e-4f);  // a curve giving no number falls back to linear
  Frames(6);
  EXPECT_EQ(cubic, 1.f);
  EXPECT_EQ(broken, 1.f);
}

}  // namespace

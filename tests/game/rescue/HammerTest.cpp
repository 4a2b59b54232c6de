#include "game/rescue/Hammer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/StateAnimator.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/rescue/RescueFixture.h"

namespace {

// A hammer in the level slid in, with both images, the label and an animator holding "tick" and
// "hit"; the field's click event reaches it as taps would.
class HammerTest : public RescueFixture {
 protected:
  game::Hammer& MakeHammer(float capacity, int step) {
    auto& o = scene.CreateObject("Hammer", &hub->currentTrialObject->transform);
    animator = &o.AddComponent<engine::StateAnimator>();
    engine::AnimState tick;
    tick.name = "tick";
    tick.duration = 0.2f;
    engine::AnimState hit;
    hit.name = "hit";
    hit.duration = 0.5f;
    animator->states = {tick, hit};
    auto& h = o.AddComponent<game::Hammer>();
    h.maxTime = capacity;
    h.minTimerFillAmount = step;
    h.maxTimerFillAmount = step;
    h.hammerAnimator = animator;
    h.timerImage = &scene.CreateObject("Image", &o.transform).AddComponent<engine::UiImage>();
    h.timerImagePreview = &scene.CreateObject("Preview", &o.transform).AddComponent<engine::UiImage>();
    h.timerText = &scene.CreateObject("Text", &o.transform).AddComponent<engine::UiLabel>();
    Frames(1);
    return h;
  }
  void Click(int n = 1) {
    for (int i = 0; i < n; ++i) field->OnTileClicked.Raise(0, 0, {});
  }
  // Frames until the hammer strikes, up to `limit` seconds; -1 when it does not.
  float SecondsToStrike(float limit) {
    for (int f = 1; f <= static_cast<int>(limit * 120.f); ++f) {
      Frames(1);
      if (animator->IsCurrent("hit")) return static_cast<float>(f) * kStep;
    }
    return -1.f;
  }

  engine::StateAnimator* animator = nullptr;
};

// The step: lerp(min, max, difficulty fraction), rounded halves to even, at least 1.
TEST_F(HammerTest, StepFollowsTheDifficulty) {
  struct Case {
    int minStep, maxStep, level, totalLevels, step;
  };
  const Case cases[] = {
      {1, 10, 0, 50, 1},  {1, 10, 49, 50, 10}, {1, 10, 24, 50, 5},  // 5.41
      {1, 4, 1, 3, 2},                                               // 2.5 rounds to even
      {3, 4, 1, 3, 4},                                               // 3.5 rounds to even
      {0, 0, 10, 50, 1},  {-3, -1, 49, 50, 1},                       // raised to 1
      {1, 10, 99, 50, 10},                                           // the fraction is clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minStep << ".." << c.maxStep << " at " << c.level << "/" << c.totalLevels);
    difficulty->globalDifficultyLevel = c.level;
    difficulty->totalLevels = c.totalLevels;
    // A hammer takes its step on its own first frame.
    auto& o = scene.CreateObject("Late", &hub->currentTrialObject->transform);
    auto& late = o.AddComponent<game::Hammer>();
    late.minTimerFillAmount = c.minStep;
    late.maxTimerFillAmount = c.maxStep;
    Frames(1);
    EXPECT_EQ(late.timerFillAmount, c.step);
    scene.Destroy(o);
  }
  // Without a difficulty manager: the easiest step, at least 1.
  engine::Ref<game::DifficultyManager> kept = hub->difficultyManager;
  hub->difficultyManager = nullptr;
  auto& o = scene.CreateObject("Alone", &hub->currentTrialObject->transform);
  auto& alone = o.AddComponent<game::Hammer>();
  alone.minTimerFillAmount = 3;
  auto& o2 = scene.CreateObject("AloneZero", &hub->currentTrialObject->transform);
  auto& zero = o2.AddComponent<game::Hammer>();
  zero.minTimerFillAmount = 0;
  Frames(1);
  hub->difficultyManager = kept;
  EXPECT_EQ(alone.timerFillAmount, 3);
  EXPECT_EQ(zero.timerFillAmount, 1);
}

// Capacity 100, step 10: the gap eases by frame time / 0.8 per frame, the text counts the clicks
// still needed from the target, and only the click that reaches the capacity can fill it.
TEST_F(HammerTest, FillEasesTowardsTheTargetAndTheTextCountsClicksLeft) {
  game::Hammer& h = MakeHammer(100, 10);
  EXPECT_EQ(h.timerText->text, "10");
  Click();
  EXPECT_EQ(h.timerText->text, "9");
  EXPECT_TRUE(animator->IsCurrent("tick"));
  EXPECT_FLOAT_EQ(h.targetTime, 10.f);
  // The first fill step runs inside the click.
  EXPECT_NEAR(h.currentTime, 10.f * kStep / 0.8f, 1e-4f);
  const engine::RoutineHandle fill = h.timerCoroutine;
  ASSERT_TRUE(h.IsFilling());
  Frames(47);
  EXPECT_NEAR(10.f - h.currentTime, 10.f * std::pow(1.f - kStep / 0.8f, 48.f), 1e-3f);
  EXPECT_NEAR(h.timerImage->fillAmount, h.currentTime / 100.f, 1e-6f);
  EXPECT_FLOAT_EQ(h.timerImagePreview->fillAmount, 0.1f);
  Click();  // while filling: only the target rises
  EXPECT_EQ(h.timerCoroutine, fill);
  EXPECT_FLOAT_EQ(h.targetTime, 20.f);
  Click(8);
  EXPECT_FLOAT_EQ(h.targetTime, 100.f);
  EXPECT_EQ(h.timerText->text, "0");
  Click();  // clamped at the capacity
  EXPECT_FLOAT_EQ(h.targetTime, 100.f);
  const float gap = 100.f - h.currentTime;
  // A gap of g closes below 1 after about 0.8 ln(g) s: then it strikes, and starts over.
  const float strike = SecondsToStrike(6.f);
  EXPECT_NEAR(strike, 0.8f * std::log(gap), 0.05f);
  EXPECT_EQ(h.timerText->text, "10");
  EXPECT_FLOAT_EQ(h.currentTime, 0.f);
  EXPECT_FLOAT_EQ(h.targetTime, 0.f);
  EXPECT_FALSE(h.IsFilling());
  EXPECT_FALSE(h.timerCoroutine);
  EXPECT_TRUE(log.Contains("Timer updated: remainingSteps=0, targetTime=100, maxTime=100, timerFillAmount=10"));
}

// Clicks at once, then up to 8 s: whether it strikes, and when.
TEST_F(HammerTest, FullOnlyWhenTheCurrentValueRoundedUpReachesTheCapacity) {
  struct Case {
    float capacity;
    int step, clicks;
    bool strikes;
    float fullGap;  // full once the gap to the capacity is below this
  };
  const Case cases[] = {
      {100, 10, 9, false, 1}, {100, 10, 10, true, 1}, {100, 1, 99, false, 1}, {100, 1, 100, true, 1},
      {95.5f, 10, 10, true, 0.5f},  // a capacity between whole numbers: full once V passes 95
      {0, 10, 3, false, 1},         // no capacity: never full, the images stay empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capacity << " by " << c.step << " x" << c.clicks);
    game::Hammer& h = MakeHammer(c.capacity, c.step);
    Click(c.clicks);
    const float strike = SecondsToStrike(8.f);
    if (c.strikes) {
      EXPECT_NEAR(strike, 0.8f * std::log(c.capacity / c.fullGap), 0.05f);
      EXPECT_FLOAT_EQ(h.targetTime, 0.f);
    } else {
      EXPECT_LT(strike, 0.f);
      EXPECT_FLOAT_EQ(h.targetTime, std::min(c.capacity, static_cast<float>(c.step * c.clicks)));
      EXPECT_LE(h.currentTime, h.targetTime);
      EXPECT_TRUE(std::isfinite(h.timerImage->fillAmount));
      EXPECT_LE(h.timerImage->fillAmount, 1.f);
    }
    scene.Destroy(h.Owner());
    Frames(1);
  }
}

// Time back by timerStapBack steps: the target lowered (not below 0), the current value not above
// it, and an emptied timer's fill stopped.
TEST_F(HammerTest, TimeBackLowersTheTarget) {
  struct Case {
    float target, current;
    int stapBack;
    float targetAfter, currentAfter;
    bool filling;  // a fill running after the time back
  };
  const Case cases[] = {
      {70, 65, 2, 50, 50, true}, {70, 40, 2, 50, 40, true}, {10, 5, 2, 0, 0, false},
      {0, 0, 2, 0, 0, false},    {100, 90, 1, 90, 90, true}, {50, 50, 0, 50, 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target << "/" << c.current << " back " << c.stapBack);
    hub->timerStapBack = c.stapBack;
    game::Hammer& h = MakeHammer(100, 10);
    if (c.target > 0) {
      Click();  // a fill running
      h.targetTime = c.target;
      h.currentTime = c.current;
    }
    h.DecrementTimer();
    EXPECT_FLOAT_EQ(h.targetTime, c.targetAfter);
    EXPECT_FLOAT_EQ(h.currentTime, c.currentAfter);
    EXPECT_EQ(h.IsFilling(), c.filling && c.target > 0);
    EXPECT_EQ(static_cast<bool>(h.timerCoroutine), h.IsFilling());
    EXPECT_EQ(h.timerText->text, std::to_string(static_cast<int>(std::ceil((100.f - c.targetAfter) / 10.f))));
    scene.Destroy(h.Owner());
    Frames(1);
  }
  hub->timerStapBack = 2;
  // Ten clicks and a time back before the strike: no strike until clicks fill it again.
  game::Hammer& h = MakeHammer(100, 10);
  Click(10);
  Frames(60);
  h.DecrementTimer();
  EXPECT_FLOAT_EQ(h.targetTime, 80.f);
  EXPECT_LE(h.currentTime, 80.f);
  EXPECT_LT(SecondsToStrike(8.f), 0.f);
  Click(2);
  EXPECT_GT(SecondsToStrike(8.f), 0.f);
}

}  // namespace

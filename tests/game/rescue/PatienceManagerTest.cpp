#include "game/rescue/PatienceManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/StateAnimator.h"
#include "game/field/TileAdder.h"
#include "tests/game/field/FieldFixture.h"

namespace {

// The patience timer with its counter, bar, HUD group, the villain's animator and the tile adder
// on a 4 x 4 field of colours.
class PatienceManagerTest : public FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    Build(4, 4);
    Layout({"abca", "bcab", "cabc", "abca"});
    auto& villain = scene.CreateObject("Villain");
    animator = &villain.AddComponent<engine::StateAnimator>();
    for (const char* name : {"idle", "active"}) {
      engine::AnimState s;
      s.name = name;
      animator->states.push_back(s);
    }
    auto& tools = scene.CreateObject("Tools");
    auto& adder = tools.AddComponent<game::TileAdder>();
    adder.tileFieldGenerator = field;
    adder.tileConfig = &config;
    info = &scene.CreateObject("PatienceInfo", &canvas->Owner().transform);
    counter = &scene.CreateObject("Counter", &info->transform).AddComponent<engine::UiLabel>();
    bar = &scene.CreateObject("Bar", &info->transform).AddComponent<engine::UiImage>();
    patience = &scene.CreateObject("Patience").AddComponent<game::PatienceManager>();
    patience->patientsCounter = counter;
    patience->patienceProgressBar = bar;
    patience->Villain_animator = animator;
    patience->randomTileAdder = &adder;
    patience->patienceInfo = info;
  }
  int Skulls() const {
    int n = 0;
    for (int x = 0; x < field->GridWidth(); ++x)
      for (int z = 0; z < field->GridDepth(); ++z) n += TypeAt(x, z) == "skull" ? 1 : 0;
    return n;
  }

  engine::StateAnimator* animator = nullptr;
  engine::SceneObject* info = nullptr;
  engine::UiLabel* counter = nullptr;
  engine::UiImage* bar = nullptr;
  game::PatienceManager* patience = nullptr;
};

// Row patience 10: 10 during the first second, 9 during the second, 1 during the last; then the
// villain acts, three tiles become skulls and the counter shows 10 again.
TEST_F(PatienceManagerTest, CountsDownBySecondThenSeedsThreeSkullsAndRestarts) {
  patience->InitializePatience(10);
  EXPECT_EQ(counter->text, "10");
  const std::pair<float, const char*> steps[] = {{0.5f, "10"}, {1.f, "9"}, {8.f, "1"}};
  for (const auto& [seconds, text] : steps) {
    Seconds(seconds);
    EXPECT_EQ(counter->text, text) << "after " << seconds << " s more";
  }
  EXPECT_NEAR(bar->fillAmount, 0.95f, 0.01f);
  EXPECT_EQ(Skulls(), 0);
  Seconds(0.6f);
  EXPECT_EQ(animator->CurrentState(), "active");
  EXPECT_EQ(Skulls(), 3);
  EXPECT_TRUE(log.Contains("Successfully changed 3 tiles to type: skull"));
  EXPECT_EQ(counter->text, "10");
  EXPECT_LT(patience->currentPatience, 0.5f);

  // Paused: nothing fills, the auto-match grid's second is refused, the HUD group hides; a restart
  // while paused stays paused.
  patience->PausePatience();
  const float held = patience->currentPatience;
  patience->IncreasePatience(1);
  Seconds(2);
  EXPECT_FLOAT_EQ(patience->currentPatience, held);
  EXPECT_FALSE(info->ActiveSelf());
  patience->InitializePatience(4);
  EXPECT_TRUE(patience->IsPaused());
  EXPECT_EQ(counter->text, "4");
  patience->ResumePatience();
  EXPECT_TRUE(info->ActiveSelf());
  // An amount past the maximum is clamped: one action, restarted from 0.
  patience->IncreasePatience(9);
  EXPECT_EQ(Skulls(), 6);
  EXPECT_FLOAT_EQ(patience->currentPatience, 0.f);
}

// A maximum of 0 (a row patience of 0, or no restart before the first frame) is full on every
// frame it runs; the arithmetic stays finite and the bar shows empty.
TEST_F(PatienceManagerTest, MaximumZeroIsFullOnEveryFrame) {
  for (bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "restarted with 0" : "never restarted");
    Layout({"abca", "bcab", "cabc", "abca"});
    if (restarted) patience->InitializePatience(0);
    bar->fillAmount = 0.5f;
    for (int frame = 1; frame <= 3; ++frame) {
      Frames(1);
      EXPECT_EQ(Skulls(), 3 * frame);
      EXPECT_TRUE(std::isfinite(patience->currentPatience));
      EXPECT_FLOAT_EQ(patience->currentPatience, 0.f);
      EXPECT_FLOAT_EQ(bar->fillAmount, 0.f);
      EXPECT_EQ(counter->text, "0");
    }
  }
}

// The shop, the villains list and the chapter-start cards may be open together: the timer runs
// again, and its HUD group shows, only when the last of them closes. A stray resume never makes
// a later pause count for nothing.
TEST_F(PatienceManagerTest, PausesAreCountedUntilTheLastPopupCloses) {
  patience->InitializePatience(10);
  patience->PausePatience();  // the shop
  patience->PausePatience();  // the villains list over it
  patience->ResumePatience();  // the list closes, the shop is still up
  Seconds(1);
  EXPECT_TRUE(patience->IsPaused());
  EXPECT_FALSE(info->ActiveSelf());
  EXPECT_FLOAT_EQ(patience->currentPatience, 0.f);
  patience->ResumePatience();
  EXPECT_FALSE(patience->IsPaused());
  EXPECT_TRUE(info->ActiveSelf());
  patience->ResumePatience();  // nothing held: the count stays at 0
  EXPECT_EQ(patience->pauseCount, 0);
  patience->PausePatience();
  EXPECT_TRUE(patience->IsPaused());
  patience->ResumePatience();
  Seconds(1);
  EXPECT_NEAR(patience->currentPatience, 1.f, 0.01f);
}

}  // namespace

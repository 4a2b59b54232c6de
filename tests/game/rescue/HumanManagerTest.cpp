/*
 * Plays short strings of saves and deaths against a HumanManager and checks which end the level
 * comes to, what the counters hold and how the icon rows follow. Initialize sets the two targets
 * and must come before the saves and deaths, which take effect within the call. The outcome is
 * read from outside the manager: the level-up label, the fail event, the log, the coin balance and
 * the haptics. Only the icon rows need frames to pass, since their icons appear and light with a
 * delay.
 */
#include "game/rescue/HumanManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

#include "game/rescue/RescueFixture.h"

namespace {

using engine::HapticType;

class HumanManagerTest : public RescueFixture {
 protected:
  static constexpr const char* kFail = "Fail:Chapter_0:Level_0";
  static constexpr const char* kLossLog = "Too many humans died! Resetting the level with decreased difficulty.";

  void Run(const std::string& ops) {
    // Any letter other than 's' counts as a death.
    for (char op : ops) op == 's' ? humans->SaveHuman() : humans->KillHuman();
  }
  bool Won() const { return hub->levelUpLabel->ActiveSelf(); }
};

// One run against targets of 2 saves and 3 deaths, with the totals expected once the whole string
// has been played.
struct DecisionCase {
  const char* ops;  // s: a save, k: a death
  int saved, dead;
  bool won;
  int fails, coins;
};

// A failing case is then reported by its ops.
void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.ops; }

class HumanManagerDecisionTest : public HumanManagerTest, public ::testing::WithParamInterface<DecisionCase> {};

// The first target reached decides the level; the other end is not started until the next
// Initialize, while both counters still count up to their targets.
TEST_P(HumanManagerDecisionTest, TheFirstTargetReachedDecidesTheLevel) {
  const DecisionCase& c = GetParam();
  humans->Initialize(2, 3);
  // Taken after Initialize, so the comparison below sees only what the ops change.
  const int difficultyBefore = difficulty->globalDifficultyLevel;
  log.lines.clear();
  Run(c.ops);

  EXPECT_EQ(humans->savedHumans, c.saved);
  EXPECT_EQ(humans->deadHumans, c.dead);
  EXPECT_EQ(Won(), c.won);
  // A win raises the level by exactly 2; a late loss after it, as in "sskkk", takes nothing back.
  EXPECT_EQ(difficulty->globalDifficultyLevel, c.won ? difficultyBefore + 2 : difficultyBefore);
  EXPECT_EQ(EventCount(kFail), c.fails);
  EXPECT_EQ(log.Count(kLossLog), c.fails);
  EXPECT_EQ(Balance(), c.coins);
  EXPECT_EQ(humans->IsLevelDecided(), c.won || c.fails > 0);
  // One haptic per counted save, even after a loss; the third save of "sss" is past the target and
  // gives none.
  EXPECT_EQ(Haptic(HapticType::Success), c.saved);
  EXPECT_EQ(Haptic(HapticType::Failure), c.dead);
}

// The ops double as test names, so each string must be unique and made of letters or digits. In
// "kskks" the third death comes fourth, with one save made, so the last save still counts but wins
// nothing.
INSTANTIATE_TEST_SUITE_P(Ops, HumanManagerDecisionTest,
                         ::testing::Values(DecisionCase{"kk", 0, 2, false, 0, 0},
                                           DecisionCase{"kkk", 0, 3, false, 1, 150},
                                           // a death past the target changes nothing
                                           DecisionCase{"kkkk", 0, 3, false, 1, 150},
                                           DecisionCase{"ss", 2, 0, true, 0, 0},
                                           DecisionCase{"sss", 2, 0, true, 0, 0},
                                           // a late loss: no restart, no consolation coins
                                           DecisionCase{"sskkk", 2, 3, true, 0, 0},
                                           // a late win: no next level
                                           DecisionCase{"kkkss", 2, 3, false, 1, 150},
                                           DecisionCase{"kskks", 2, 3, false, 1, 150}),
                         [](const auto& info) { return std::string(info.param.ops); });

TEST_F(HumanManagerTest, InitializeStartsAnUndecidedLevel) {
  humans->Initialize(2, 1);
  Run("k");
  ASSERT_EQ(EventCount(kFail), 1);
  humans->Initialize(1, 1);
  EXPECT_FALSE(humans->IsLevelDecided());
  EXPECT_EQ(humans->savedHumans + humans->deadHumans, 0);
  Run("s");
  EXPECT_TRUE(Won());

  // No one to save: only a loss ends the level.
  humans->Initialize(0, 1);
  // A target of 0 does not count as reached: the save is ignored and the level stays open for the
  // death below.
  Run("s");
  EXPECT_EQ(humans->savedHumans, 0);
  Run("k");
  // The count runs over the whole test: one loss from the first level, one from this.
  EXPECT_EQ(EventCount(kFail), 2);
}

TEST_F(HumanManagerTest, RowsGrowOneIconAtATimeAndLightLate) {
  auto& deathRow = scene.CreateObject("DeathRow");
  auto& savedRow = scene.CreateObject("SavedRow");
  auto& deathLabel = scene.CreateObject("DeathLabel");
  auto& savedLabel = scene.CreateObject("SavedLabel");
  // Starts hidden, so that Initialize is seen to show it.
  deathLabel.SetActive(false);
  humans->deathIndicatorContainer = &deathRow.transform;
  humans->savedHumanIndicatorContainer = &savedRow.transform;
  humans->deathIndicatorLabel = &deathLabel;
  humans->savedHumanLabel = &savedLabel;
  humans->deathIndicatorPrefab = &IconTemplate();
  humans->savedHumanIndicatorPrefab = &IconTemplate();
  scene.CreateObject("Leftover", &deathRow.transform);

  humans->Initialize(2, 3);
  EXPECT_TRUE(deathLabel.ActiveSelf());
  // Both lists have their full size at once, though the icons arrive one by one.
  ASSERT_EQ(humans->deathIndicators->size(), 3u);
  ASSERT_EQ(humans->savedHumanIndicators->size(), 2u);
  // Icon 2 of the death row comes 0.2 s after Initialize, after its light was due.
  Run("skkk");
  Frames(1);  // the leftover is gone at the end of the frame
  EXPECT_EQ(deathRow.transform.ChildCount(), 1);
  EXPECT_EQ(savedRow.transform.ChildCount(), 1);
  const game::Indicator* firstDeath = (*humans->deathIndicators)[0].Get();
  ASSERT_NE(firstDeath, nullptr);
  EXPECT_FALSE(firstDeath->IsLit());

  Seconds(0.11f);
  EXPECT_TRUE(firstDeath->IsLit());
  EXPECT_TRUE((*humans->savedHumanIndicators)[0]->IsLit());
  Seconds(0.2f);
  EXPECT_EQ(deathRow.transform.ChildCount(), 3);
  EXPECT_EQ(savedRow.transform.ChildCount(), 2);
  // All three deaths counted, but this icon did not exist yet when its light was due; the second
  // saved icon is dark because only one save was made.
  EXPECT_FALSE((*humans->deathIndicators)[2]->IsLit());
  EXPECT_FALSE((*humans->savedHumanIndicators)[1]->IsLit());

  humans->HideIndicators();
  EXPECT_FALSE(deathLabel.ActiveSelf());
  EXPECT_FALSE(savedLabel.ActiveSelf());
  Seconds(0.2f);
  for (engine::Transform* icon : deathRow.transform.Children()) EXPECT_FALSE(icon->Owner().ActiveSelf());
  for (engine::Transform* icon : savedRow.transform.Children()) EXPECT_FALSE(icon->Owner().ActiveSelf());
}

TEST_F(HumanManagerTest, DumpShowsCountersAndTargets) {
  // One save of 4 and one death of 2 leave both targets unmet, hence levelDecided is false.
  humans->Initialize(4, 2);
  Run("sk");
  nlohmann::json out;
  humans->DumpState(out);
  EXPECT_EQ(out, (nlohmann::json{{"humansToSave", 4},
                                  {"maxDeathsAllowed", 2},
                                  {"savedHumans", 1},
                                  {"deadHumans", 1},
                                  {"levelDecided", false}}));
}

}  // namespace

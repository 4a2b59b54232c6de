/*
 * Checks the difficulty table and the saved index that points into it. Each test builds the hub's
 * scene, some after writing a saved index, and runs a frame so that start-up loads and applies a
 * row. The index then moves through the hub's wins and losses or by direct calls, and the tests
 * compare the rows, the values handed to the hub and patience, the log and the save.
 */
#include <gtest/gtest.h>

#include "ProgressFixture.h"

namespace {

using game::DifficultyManager;

class DifficultyManagerTest : public ProgressFixture {};

TEST_F(DifficultyManagerTest, DefaultRangesGiveTheDocumentedRows) {
  Build({4, 4, 4, 4, 4, 4});
  ASSERT_EQ(difficulty->Rows().size(), 50u);
  struct Row {
    int index;
    const char* name;
    int colors, maxKeys, patience, humans;
  };
  // The expected values fit a straight line from the first row to the last, rounded to the nearest
  // whole number. For index 9 the fraction is 9/49, about 0.184: colours 3 + 0.55 give 4, keys 3 +
  // 1.29 give 4, patience 10 - 1.29 gives 9 and humans 10 - 1.65 give 8.
  for (const Row& r : {Row{0, "Level 1", 3, 3, 10, 10}, Row{9, "Level 10", 4, 4, 9, 8}, Row{24, "Level 25", 4, 6, 7, 6},
                       Row{25, "Level 26", 5, 7, 6, 5}, Row{49, "Level 50", 6, 10, 3, 1}}) {
    SCOPED_TRACE(r.index);
    const DifficultyManager::DifficultyLevel& row = difficulty->Rows()[static_cast<size_t>(r.index)];
    EXPECT_EQ(row.name, r.name);
    EXPECT_EQ(row.colorCount, r.colors);
    EXPECT_EQ(row.maxKeys, r.maxKeys);
    EXPECT_EQ(row.patience, r.patience);
    EXPECT_EQ(row.humansToSave, r.humans);
    EXPECT_EQ(row.maxDeathsAllowed, r.humans);
  }
  EXPECT_TRUE(log.Contains("Generated 50 difficulty levels"));
}

TEST_F(DifficultyManagerTest, FreshInstallAppliesRowZeroOnItsFirstFrame) {
  Build({4, 4, 4, 4, 4, 4});
  Frames(1);
  EXPECT_EQ(difficulty->globalDifficultyLevel, 0);
  // The index is zero-based, while the counter and the start-up log show it plus one.
  EXPECT_EQ(difficulty->difCounter->text, "1");
  EXPECT_EQ(hub->maxKeys, 3);
  EXPECT_EQ(patience->maxPatience, 10.f);
  EXPECT_TRUE(log.Contains("Loaded global difficulty level: 1"));
  EXPECT_TRUE(
      log.Contains("Applied global difficulty level: 1, Colors: 3, MaxKeys: 3, Patience: 10, HumansToSave: 10, "
                   "MaxDeathsAllowed: 10"));
}

// Wins and losses go through the hub: a win is two capped steps, a loss five down, each saved.
struct StepCase {
  int start;
  const char* results;  // 'w' a win, 'l' a loss
  int expected;
};

class DifficultyStepTest : public ProgressFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(DifficultyStepTest, WinsAndLossesStepTheSavedIndex) {
  const StepCase& c = GetParam();
  // The index has to be in the save before the first frame, where start-up reads it.
  engine::SaveData::Save<int>("CurrentDifficultyLevel", c.start);
  Build({4, 4, 4, 4, 4, 4});
  Frames(1);
  for (const char* r = c.results; *r; ++r) *r == 'w' ? hub->OnLevelCompleted() : hub->OnLevelFailed();
  EXPECT_EQ(difficulty->globalDifficultyLevel, c.expected);
  // Reload before reading, so that the check covers the stored index as well as the field.
  engine::SaveData::Reload();
  EXPECT_EQ(engine::SaveData::Load<int>("CurrentDifficultyLevel", -1), c.expected);
}

// With 50 rows, 48 plus two stops at 49, and 3 minus five stops at 0. Four wins lead from 0 to 8,
// and the loss takes 8 to 3.
INSTANTIATE_TEST_SUITE_P(Steps, DifficultyStepTest,
                         ::testing::Values(StepCase{48, "w", 49}, StepCase{3, "l", 0}, StepCase{0, "wwww", 8},
                                           StepCase{0, "wwwwl", 3}));

TEST_F(DifficultyManagerTest, TwentyRowsReachTheEndsAtNineteenAndCapASavedIndexAbove) {
  engine::SaveData::Save<int>("CurrentDifficultyLevel", 30);  // saved with a bigger table
  Build({4, 4, 4, 4, 4, 4}, 20);
  ASSERT_EQ(difficulty->Rows().size(), 20u);
  const auto& last = difficulty->Rows()[19];
  EXPECT_EQ(last.colorCount, 6);
  EXPECT_EQ(last.maxKeys, 10);
  EXPECT_EQ(last.patience, 3);
  EXPECT_EQ(last.humansToSave, 1);
  Frames(1);
  EXPECT_EQ(difficulty->globalDifficultyLevel, 19);  // brought into this table
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Saved difficulty index 30 is not in 0..19; using 19"));
  EXPECT_EQ(difficulty->GetCurrentDifficultyLevel().name, "Level 20");
  EXPECT_EQ(hub->maxKeys, 10);
  // Already on the last of twenty rows, so a further step must not leave the table.
  difficulty->IncreaseDifficulty();
  EXPECT_EQ(difficulty->globalDifficultyLevel, 19);
}

class DifficultyTotalLevelsTest : public ProgressFixture, public ::testing::WithParamInterface<int> {};

TEST_P(DifficultyTotalLevelsTest, BelowTwoIsRaisedToTwoAtCreation) {
  Build({4, 4, 4, 4, 4, 4}, GetParam());
  // Two rows are the fewest that can hold both ends of the ranges.
  EXPECT_EQ(difficulty->totalLevels, 2);
  ASSERT_EQ(difficulty->Rows().size(), 2u);
  EXPECT_EQ(difficulty->Rows()[1].maxKeys, 10);  // the fraction reaches 1 at the last row
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "totalLevels " + std::to_string(GetParam()) + " is below 2"));
}

INSTANTIATE_TEST_SUITE_P(Low, DifficultyTotalLevelsTest, ::testing::Values(1, 0, -4));

TEST_F(DifficultyManagerTest, SpecificIndexOutsideTheTableChangesNothing) {
  Build({4, 4, 4, 4, 4, 4});
  Frames(1);
  difficulty->ApplySpecificDifficultyLevel(12);
  // This message carries the index as it is, unlike the one-based number logged at start-up.
  EXPECT_TRUE(log.Contains("Applied specific difficulty level: 12"));
  // The nearest indices outside 0..49 on either side; both must leave the field and the save at
  // 12.
  for (int bad : {-1, 50}) {
    difficulty->ApplySpecificDifficultyLevel(bad);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Invalid difficulty level index: " + std::to_string(bad)));
  }
  EXPECT_EQ(difficulty->globalDifficultyLevel, 12);
  EXPECT_EQ(engine::SaveData::Load<int>("CurrentDifficultyLevel", -1), 12);
}

}  // namespace

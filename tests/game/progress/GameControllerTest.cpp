/*
 * Plays the hub's level flow on a simulated clock: start-up from saved positions, the chapter
 * card, the delayed load, the slide in and out, wins, losses, jumps by number and clearing the
 * saves. Saved positions are written before the scene is built, because start-up reads them.
 * Chapter and level indices are zero-based, while the header and card show them plus one; a
 * separate chapter counter feeds the header and may run past the catalogue. Waits are set slightly
 * before and after a step's expected end to pin down its timing.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ProgressFixture.h"

namespace {

using engine::LogLevel;

class GameControllerTest : public ProgressFixture {};

// Chapter and level are the one-based numbers the player sees, and levels is the chapter's level
// count. The text must match the hub's markup exactly, including the two spaces on each side of
// the bullet.
std::string HeaderLine(int chapter, int level, int levels) {
  return "<color=#545454>CHAPTER</color> <color=#000000>" + std::to_string(chapter) +
         "</color>  \u2022  <color=#545454>Level</color> <color=#000000>" + std::to_string(level) + "/" +
         std::to_string(levels) + "</color>";
}

TEST_F(GameControllerTest, FirstLaunchShowsTheCardAndPlayLoadsTheFirstLevel) {
  Build({4, 4, 4, 4, 4, 4});
  hub->levelText->text = "from the scene";
  Frames(1);
  EXPECT_TRUE(CardShown());
  EXPECT_EQ(card->chapterCounter->text, "1-1");
  EXPECT_EQ(card->chapterLabel->text, "Chapter 1");
  EXPECT_FALSE(hub->VillainUI->ActiveSelf());
  EXPECT_EQ(hub->levelText->text, "from the scene");  // the header waits for the first load

  ASSERT_TRUE(card->PlayButton->Click());
  EXPECT_FALSE(CardShown());
  // The load waits about 0.5 s after the click: there is no start event at 0.45 s and one at 0.55
  // s.
  Seconds(0.45f);
  EXPECT_TRUE(Events().empty());
  Seconds(0.1f);
  EXPECT_EQ(Events(), std::vector<std::string>{"Start:Chapter_0:Level_0"});
  ASSERT_EQ(TemplateName(), "Level_1_1");
  EXPECT_LT(hub->currentTrialObject->transform.Position().x, -5.f);  // sliding in from -10
  EXPECT_TRUE(hub->VillainUI->ActiveSelf());

  // Now 1.1 s after the click, which covers the 0.5 s delay and the slide that follows it. The
  // header and the saved position are checked here, once the level is in place.
  Seconds(0.55f);
  EXPECT_FLOAT_EQ(hub->currentTrialObject->transform.Position().x, 0.f);
  EXPECT_EQ(hub->levelText->text, HeaderLine(1, 1, 4));
  EXPECT_EQ(hub->chapterText->text, "Chapter 1");
  EXPECT_EQ(humans->humansToSave, 10);
  EXPECT_EQ(humans->maxDeathsAllowed, 10);
  EXPECT_EQ(SavedPositions(), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(log.Contains("Loaded Chapter: 1, Level: 1, Difficulty: Level 1"));

  Seconds(0.55f);  // the floors have taken the chapter's colours
  auto* floor2 = hub->floorMeshRenderer2->GetMaterial(0);
  EXPECT_EQ(floor2->color, config.chapters[0].backgroundColor2);

  nlohmann::json dump;
  hub->DumpState(dump);
  EXPECT_EQ(dump["levelTemplate"], "Level_1_1");
  EXPECT_EQ(dump["screens"]["chapterCard"], false);
  EXPECT_EQ(dump["screens"]["villainPanel"], true);
  EXPECT_EQ(dump["difficultyRow"]["maxKeys"], 3);
}

TEST_F(GameControllerTest, WinInsideAChapterSlidesOutThenLoadsTheNextLevel) {
  SavePositions(2, 2, 2);
  Build({4, 4, 5, 4, 4, 4});
  LaunchAndPlay();
  // A raw pointer is enough because it is last read at 0.45 s, while the won level is still
  // sliding out; it must not be used after that.
  engine::SceneObject* won = hub->currentTrialObject.Get();

  hub->OnLevelCompleted();
  EXPECT_EQ(difficulty->globalDifficultyLevel, 2);
  EXPECT_TRUE(hub->levelUpLabel->ActiveSelf());
  Seconds(0.45f);
  EXPECT_GT(won->transform.Position().x, 5.f);
  Seconds(0.1f);
  EXPECT_EQ(hub->currentTrialObject.Get(), nullptr);
  // The one event so far is the first level's start: the next load begins its own delay after the
  // slide out has ended.
  EXPECT_EQ(Events().size(), 1u);
  Seconds(0.5f);
  EXPECT_EQ(Events().back(), "Start:Chapter_2:Level_3");
  Seconds(0.6f);
  EXPECT_EQ(TemplateName(), "Level_3_4");
  EXPECT_EQ(hub->levelText->text, HeaderLine(3, 4, 5));
  EXPECT_EQ(SavedPositions(), (std::vector<int>{2, 3, 2}));
}

// After the last chapter the index repeats from 5 while the header keeps counting; nothing is
// saved until the next level has loaded.
TEST_F(GameControllerTest, WinningTheLastChapterGoesToChapterFiveAndCountsOn) {
  // The last level of the last of eight chapters, with the counter at 9, so the header already
  // reads chapter 10.
  SavePositions(7, 3, 9);
  Build({4, 4, 4, 4, 4, 4, 4, 4});
  LaunchAndPlay();
  EXPECT_EQ(hub->levelText->text, HeaderLine(10, 4, 4));

  hub->OnLevelCompleted();
  // The counter moves on at once, while the catalogue index changes after the slide out.
  EXPECT_EQ(hub->currentChapterIndexFake, 10);
  Seconds(0.6f);
  EXPECT_EQ(hub->currentChapterIndex, 5);
  EXPECT_EQ(hub->currentLevelIndex, 0);
  // The chapter's first level: the coin cards first, the chapter card 1.5 s after a pick.
  EXPECT_TRUE(CardsShown());
  EXPECT_FALSE(CardShown());
  EXPECT_TRUE(patience->IsPaused());
  Seconds(0.5f);
  PickCard(1);
  Seconds(1.6f);
  EXPECT_FALSE(CardsShown());
  EXPECT_FALSE(patience->IsPaused());
  EXPECT_TRUE(CardShown());
  // The card shows catalogue index 5 plus one, while the header below shows the counter 10 plus
  // one, 11.
  EXPECT_EQ(card->chapterCounter->text, "6-1");
  // The old position is still saved here, so a restart at this point would return to the chapter
  // just won.
  EXPECT_EQ(SavedPositions(), (std::vector<int>{7, 3, 9}));

  ASSERT_TRUE(card->PlayButton->Click());
  Seconds(1.1f);
  EXPECT_EQ(Events().back(), "Start:Chapter_5:Level_0");
  EXPECT_EQ(hub->levelText->text, HeaderLine(11, 1, 4));
  EXPECT_EQ(SavedPositions(), (std::vector<int>{5, 0, 10}));
}

TEST_F(GameControllerTest, LossShowsTheLabelThenReloadsTheSameLevel) {
  SavePositions(1, 2, 1);
  Build({4, 4, 4, 4, 4, 4});
  LaunchAndPlay();
  // A loss takes five off the index, so starting from 3 also exercises the stop at 0.
  difficulty->ApplySpecificDifficultyLevel(3);
  // Held as a Ref because the test later asks whether the object is gone.
  engine::Ref<engine::SceneObject> lost = hub->currentTrialObject;

  hub->OnLevelFailed();
  EXPECT_EQ(Events().back(), "Fail:Chapter_1:Level_2");
  EXPECT_EQ(difficulty->globalDifficultyLevel, 0);
  EXPECT_TRUE(hub->loseLabel->ActiveSelf());
  Seconds(1.45f);
  EXPECT_TRUE(hub->loseLabel->ActiveSelf());
  EXPECT_FLOAT_EQ(lost->transform.Position().x, 0.f);  // the failed template waits for the reload
  Seconds(0.1f);
  EXPECT_FALSE(hub->loseLabel->ActiveSelf());
  // About 2.05 s after the loss: 1.5 s of label, then the 0.5 s load delay.
  Seconds(0.5f);
  EXPECT_EQ(Events().back(), "Start:Chapter_1:Level_2");
  EXPECT_TRUE(lost);  // slides out now
  Seconds(1.0f);
  EXPECT_FALSE(lost);
  EXPECT_EQ(TemplateName(), "Level_2_3");
  EXPECT_FLOAT_EQ(hub->currentTrialObject->transform.Position().x, 0.f);
  EXPECT_EQ(Events().size(), 3u);  // start, fail, start
}

TEST_F(GameControllerTest, TwoLoadsWithinTheDelayBothRunWithTheLaterIndices) {
  Build({4, 4, 4, 4, 4, 4});
  Frames(1);
  hub->LoadLevel(0, 1);
  Seconds(0.2f);
  // The first load is due at 0.5 s and the second at 0.7 s. Both read the indices when they fire,
  // so both report level 2.
  hub->LoadLevel(0, 2);
  Seconds(1.6f);
  EXPECT_EQ(Events(), (std::vector<std::string>{"Start:Chapter_0:Level_2", "Start:Chapter_0:Level_2"}));
  EXPECT_EQ(log.Count("Loaded Chapter: "), 1);  // the second load stopped the first transition
  int copies = 0;
  // Count by name over the whole scene, so that a copy left behind by the stopped transition would
  // show up.
  for (engine::SceneObject* o : scene.AllObjects()) copies += o->name == "Level_1_3";
  EXPECT_EQ(copies, 1);
  EXPECT_FLOAT_EQ(hub->currentTrialObject->transform.Position().x, 0.f);
}

TEST_F(GameControllerTest, ALevelWithoutDataEndsTheTransitionWithOneBasedNumbers) {
  Build({4, 4, 4, 4, 4, 4});
  Frames(1);
  // Chapter 2 has levels 0 to 3. The start event is sent before the level data is looked up, so it
  // appears even though the load fails.
  hub->LoadLevel(2, 7);
  Seconds(0.6f);
  EXPECT_EQ(Events(), std::vector<std::string>{"Start:Chapter_2:Level_7"});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Invalid level index: 7 for chapter: 2"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GameController: Failed to load level data for chapter 3, level 8"));
  EXPECT_EQ(hub->currentTrialObject.Get(), nullptr);
  EXPECT_TRUE(hub->VillainUI->ActiveSelf());
}

struct FoldCase {
  int chapter, level;
  int loadedChapter, loadedLevel, difficultyIndex;
};

class GameControllerFoldTest : public ProgressFixture, public ::testing::WithParamInterface<FoldCase> {};

TEST_P(GameControllerFoldTest, LoadLevelFromInspectorFoldsTheNumberIntoTheCatalogue) {
  const FoldCase& c = GetParam();
  Build({4, 4, 5, 4, 4, 4, 4, 4});
  Frames(1);
  // Start from 4, which no chapter number in the table equals, so an index left unchanged can be
  // told from one that was applied.
  difficulty->ApplySpecificDifficultyLevel(4);
  hub->LoadLevelFromInspector(c.chapter, c.level);
  EXPECT_EQ(hub->currentChapterIndex, c.loadedChapter);
  EXPECT_EQ(hub->currentLevelIndex, c.loadedLevel);
  EXPECT_EQ(hub->currentChapterIndexFake, c.chapter);
  EXPECT_EQ(difficulty->globalDifficultyLevel, c.difficultyIndex);
  Seconds(1.1f);
  EXPECT_EQ(TemplateName(), "Level_" + std::to_string(c.loadedChapter + 1) + "_" + std::to_string(c.loadedLevel + 1));
  EXPECT_EQ(hub->levelText->text, HeaderLine(c.chapter + 1, c.loadedLevel + 1, c.loadedChapter == 2 ? 5 : 4));
}

// Numbers past the end go round chapters 5, 6 and 7: 60 - 8 is 52, 52 mod 3 is 1, and so 60 lands
// on chapter 6. Its level 6 becomes 6 mod 4, or 2. The unfolded chapter number also serves as the
// difficulty index when the table has such a row.
INSTANTIATE_TEST_SUITE_P(Numbers, GameControllerFoldTest,
                         ::testing::Values(FoldCase{9, 0, 6, 0, 9},     // 9 -> 6 with eight chapters
                                           FoldCase{2, 7, 2, 2, 2},     // 7 mod 5 levels
                                           FoldCase{8, 1, 5, 1, 8},     // the first number past the end
                                           FoldCase{60, 6, 6, 2, 4}));  // no such difficulty row: unchanged

TEST_F(GameControllerTest, LoadLevelFromInspectorRefusesANegativeChapter) {
  Build({4, 4, 4, 4, 4, 4});
  Frames(1);
  hub->LoadLevelFromInspector(-1, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Invalid chapter index: -1"));
  // The refusal comes before anything is scheduled or any index is changed.
  EXPECT_FALSE(hub->IsCallPending("LoadLevelAfterDelay"));
  EXPECT_EQ(hub->currentChapterIndex, 0);
  EXPECT_EQ(hub->currentChapterIndexFake, 0);
}

// Everything is deleted first, then the managers and the difficulty write their fresh state back.
TEST_F(GameControllerTest, ClearAllSavesDeletesFirstAndLeavesTheTemplateBehindTheCard) {
  SavePositions(3, 2, 4);
  engine::PreferenceStore::SetInt("Tutorial_start", 1);
  engine::PreferenceStore::Save();
  engine::SaveData::Save<int>("coins", 120);
  engine::SaveData::Save<int>("CurrentDifficultyLevel", 12);
  Build({4, 4, 4, 4, 4, 4});
  LaunchAndPlay();
  // Set to a nonzero value so that the reset can be seen.
  field->tileClickCounter = 7;

  hub->ClearAllSaves();
  EXPECT_EQ(difficulty->globalDifficultyLevel, 0);
  EXPECT_EQ(hub->maxKeys, 3);
  EXPECT_EQ(field->tileClickCounter, 0);
  EXPECT_TRUE(CardShown());
  EXPECT_EQ(card->chapterCounter->text, "1-1");
  // The level loaded from the old save, chapter 3 and level 2, stays in the scene although the
  // indices are back at 0.
  EXPECT_EQ(TemplateName(), "Level_4_3");

  EXPECT_EQ(SavedPositions(), (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(engine::PreferenceStore::HasKey("Tutorial_start"));
  engine::SaveData::Reload();
  EXPECT_EQ(engine::SaveData::Load<int>("coins", -1), 0);  // the wallet saves its reset balance
  EXPECT_EQ(engine::SaveData::Load<int>("CurrentDifficultyLevel", -1), 0);
}

struct SavedCase {
  int chapter, level, fake;
  int startChapter, startLevel, startFake;
  bool warned;
};

class GameControllerSavedIndexTest : public ProgressFixture, public ::testing::WithParamInterface<SavedCase> {};

// Eight chapters, chapter 2 of five levels, the rest of four.
TEST_P(GameControllerSavedIndexTest, SavedPositionsOutsideTheCatalogueStartAtAValidOne) {
  const SavedCase& c = GetParam();
  // Written before the scene is built, since start-up reads and corrects the position by the first
  // frame.
  SavePositions(c.chapter, c.level, c.fake);
  Build({4, 4, 5, 4, 4, 4, 4, 4});
  Frames(1);
  EXPECT_EQ(hub->currentChapterIndex, c.startChapter);
  EXPECT_EQ(hub->currentLevelIndex, c.startLevel);
  EXPECT_EQ(hub->currentChapterIndexFake, c.startFake);
  EXPECT_EQ(card->chapterCounter->text, std::to_string(c.startChapter + 1) + "-" + std::to_string(c.startLevel + 1));
  // A warning is expected exactly in the cases where a saved value had to be changed.
  EXPECT_EQ(log.Contains(LogLevel::Warning, "Saved "), c.warned);
}

// Chapter 9 of eight repeats as 6 and starts at level 0, dropping the saved level 2. Level 6 in a
// chapter of four is held to 3, with the chapter kept. A negative chapter starts everything at 0.
INSTANTIATE_TEST_SUITE_P(Saves, GameControllerSavedIndexTest,
                         ::testing::Values(SavedCase{2, 4, 2, 2, 4, 2, false},    // kept as it is
                                           SavedCase{7, 3, 12, 7, 3, 12, false},  // counter past the end is fine
                                           SavedCase{9, 2, 9, 6, 0, 9, true},     // repeats as chapter 6 would
                                           SavedCase{3, 6, 3, 3, 3, 3, true},     // the chapter's last level
                                           SavedCase{-2, 1, -1, 0, 0, 0, true}));

}  // namespace

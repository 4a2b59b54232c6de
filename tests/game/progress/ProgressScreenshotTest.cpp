#include <utility>

#include "game/field/TileFieldGenerator.h"
#include "support/MainSceneScreenshotFixture.h"

namespace {

class ProgressScreenshotTest : public testing_support::MainSceneScreenshotFixture {
 protected:
  ProgressScreenshotTest() : MainSceneScreenshotFixture("game/progress") {}
};

// The card of the first launch, once the backdrop behind it has faded.
TEST_F(ProgressScreenshotTest, ChapterCardOfTheFirstLaunch) {
  Seconds(0.5f);
  CompareWithReference("chapter_card");
}

// Play, the 0.5 s delay, the slide-in and the floors' change to the chapter's colours.
TEST_F(ProgressScreenshotTest, LevelAfterItsSlideIn) {
  Seconds(0.1f);
  Press("Canvas/ChapterCard/Card/Panel/PlayButton");
  Seconds(1.6f);
  CompareWithReference("level_slid_in");
}

// A hammer level in play: a few taps in, keys in the air, the hammers' timers part filled.
TEST_F(ProgressScreenshotTest, HammerLevelInPlay) {
  Seconds(0.1f);
  Press("Canvas/ChapterCard/Card/Panel/PlayButton");
  Seconds(1.6f);
  for (auto [x, z] : {std::pair{1, 0}, std::pair{4, 3}, std::pair{6, 1}}) {
    game::TileFieldGenerator::instance->HandleTileClick(x, z);
    Seconds(0.3f);
  }
  CompareWithReference("hammer_level_in_play");
}

// The first level won by tapping the groups its locks want: the level-up label over the room.
TEST_F(ProgressScreenshotTest, LevelWonByTapping) {
  Seconds(0.1f);
  Press("Canvas/ChapterCard/Card/Panel/PlayButton");
  Seconds(1.6f);
  const std::pair<int, int> taps[] = {{5, 1}, {2, 4}, {0, 0}, {7, 4}, {6, 0}, {6, 2}, {3, 0}, {7, 0}, {0, 1}, {0, 6}, {5, 5}, {7, 3}, {5, 3}, {3, 0}, {6, 4}, {1, 0}};
  for (auto [x, z] : taps) {
    game::TileFieldGenerator::instance->HandleTileClick(x, z);
    Seconds(0.6f);
  }
  CompareWithReference("level_won");
}

}  // namespace

#include <string>
#include <utility>

#include "engine/platform/Screen.h"
#include "game/field/TileFieldGenerator.h"
#include "support/MainSceneScreenshotFixture.h"

namespace {

class ProgressScreenshotTest : public testing_support::MainSceneScreenshotFixture {
 protected:
  ProgressScreenshotTest() : MainSceneScreenshotFixture("game/progress") {}

  // Play on the first level's card, the slide-in, then three taps 0.3 s apart: keys in the air,
  // the hammers' timers part filled.
  void PlayAndTapThrice() {
    Seconds(0.1f);
    Press("Canvas/ChapterCard/Card/Panel/PlayButton");
    Seconds(1.6f);
    for (auto [x, z] : {std::pair{1, 0}, std::pair{4, 3}, std::pair{6, 1}}) {
      game::TileFieldGenerator::instance->HandleTileClick(x, z);
      Seconds(0.3f);
    }
  }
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
  PlayAndTapThrice();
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

// A level in play on the screens phones and tablets have, from 9:16 to 9:21 and 3:4, once the keys
// of three taps have opened two locks and new figures stand in place of the saved ones: every
// figure with its lock and count, every hammer with its timer, the field and the coin counter in
// view and apart. Drawn at the phone's full size, so that the texts can be read as a player reads
// them.
struct ScreenSize {
  const char* name;
  int width, height;
};

class AspectScreenshotTest : public ProgressScreenshotTest, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(AspectScreenshotTest, LevelInPlay) {
  const ScreenSize size = GetParam();
  engine::Screen::SetSize(size.width, size.height);
  PlayAndTapThrice();
  Seconds(2.5f);
  CompareWithReference(std::string("level_in_play_") + size.name, size.width, size.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, AspectScreenshotTest,
                         ::testing::Values(ScreenSize{"9x16", 720, 1280}, ScreenSize{"9x19_5", 720, 1560},
                                           ScreenSize{"9x21", 720, 1680}, ScreenSize{"3x4", 960, 1280}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return std::string(info.param.name); });

}  // namespace

#include <string>
#include <utility>

#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"
#include "engine/render/Picture.h"
#include "game/economy/CardComponent.h"
#include "game/economy/Coins.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/GameController.h"
#include "support/MainSceneScreenshotFixture.h"

namespace {

class ProgressScreenshotTest : public testing_support::MainSceneScreenshotFixture {
 protected:
  ProgressScreenshotTest() : MainSceneScreenshotFixture("game/progress") {}

  // Play on the card, the 0.5 s delay and the slide-in.
  void Play() {
    Seconds(0.1f);
    Press("Canvas/ChapterCard/Card/Panel/PlayButton");
    Seconds(1.6f);
  }
  // Play on the first level's card, the slide-in, then three taps 0.3 s apart: keys in the air,
  // the hammers' timers part filled.
  void PlayAndTapThrice() {
    Play();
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

// Pictures are decoded when first drawn: the chapter card and a level played without drawing
// decode none (their sizes come from the files' headers), the first capture draws them as the
// reference shows, and a drawn picture keeps no copy of its pixels on the CPU.
TEST_F(ProgressScreenshotTest, PicturesAreDecodedWhenFirstDrawn) {
  const uint64_t before = engine::Texture::FilesDecoded();
  Play();
  auto& header = assets_->Load<engine::Picture>("sprites/ui/header.png");
  EXPECT_EQ(header.Width(), 720);
  EXPECT_EQ(header.rectSize.y, 176.f);
  EXPECT_FALSE(header.PixelsInMemory());
  EXPECT_EQ(engine::Texture::FilesDecoded(), before);
  CompareWithReference("level_slid_in");
  EXPECT_GT(engine::Texture::FilesDecoded(), before);
  EXPECT_FALSE(header.PixelsInMemory());
  // Read on the CPU, it is decoded again.
  EXPECT_EQ(header.Pixels().size(), 720u * 176u * 4u);
}

// Play, the 0.5 s delay, the slide-in and the floors' change to the chapter's colours.
TEST_F(ProgressScreenshotTest, LevelAfterItsSlideIn) {
  Play();
  CompareWithReference("level_slid_in");
}

// A hammer level in play: a few taps in, keys in the air, the hammers' timers part filled.
TEST_F(ProgressScreenshotTest, HammerLevelInPlay) {
  PlayAndTapThrice();
  CompareWithReference("hammer_level_in_play");
}

// The first level won by tapping the groups its locks want: the level-up label over the room.
TEST_F(ProgressScreenshotTest, LevelWonByTapping) {
  Play();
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

// The chapter drum in the second chapter after a swipe to the right has turned it back to the
// first, finished chapter: the doors stand in the window between the title and the button, which
// reads "REPLAY"; nothing of the game shows through.
TEST_P(AspectScreenshotTest, ChapterDrum) {
  const ScreenSize size = GetParam();
  engine::Screen::SetSize(size.width, size.height);
  Play();
  scene_->Find("GameController")->GetComponent<game::GameController>()->LoadNextChapterFromInspector();
  // The next chapter starts with its coin cards: one picked, its chapter card 1.5 s later.
  Seconds(0.6f);
  TapAt(*game::GameController::Instance->cardComponent->card1);
  Seconds(1.6f);
  Play();
  Press("Canvas/ChaptersButton");
  const float y = static_cast<float>(size.height) * 0.5f;
  engine::Input::InjectPointerPress(200, y);
  Frames(1);
  for (int i = 1; i <= 36; ++i) {
    engine::Input::InjectPointerMove(200.f + 300.f * static_cast<float>(i) / 36.f, y);
    Frames(1);
  }
  engine::Input::InjectPointerRelease(500, y);
  Seconds(1.5f);
  CompareWithReference(std::string("chapter_drum_") + size.name, size.width, size.height);
}

// The bonus shop open over the first level with 20 coins: every entry grown in, counted up and
// marked by its price colour, the badge's check done.
TEST_P(AspectScreenshotTest, BonusShop) {
  const ScreenSize size = GetParam();
  engine::Screen::SetSize(size.width, size.height);
  Play();
  game::Coins::Instance->AddCoins(20);
  Seconds(1.f);
  Press("Canvas/ShopButton");
  Seconds(2.5f);
  CompareWithReference(std::string("bonus_shop_") + size.name, size.width, size.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, AspectScreenshotTest,
                         ::testing::Values(ScreenSize{"9x16", 720, 1280}, ScreenSize{"9x19_5", 720, 1560},
                                           ScreenSize{"9x21", 720, 1680}, ScreenSize{"3x4", 960, 1280}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return std::string(info.param.name); });

}  // namespace

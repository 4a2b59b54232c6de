/*
 * Plays the main scene from its start card to the first bonus offer, then checks what is on the
 * screen: one test compares a picture with a stored reference, the other measures hints and
 * pointers at five screen sizes. The steps lean on each other, since the taps, the win and the
 * removal of a button bring up the hint examined next, and the waits between them let the scene
 * move on before it is measured.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"
#include "game/economy/BonusButtonManager.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/GameController.h"
#include "game/progress/TutorialManager.h"
#include "support/MainSceneScreenshotFixture.h"

namespace {

// The game's own scene: the bonus row of the first offer with its hint, and where the hints stand
// on phones of other shapes.
class BonusScreenshotTest : public testing_support::MainSceneScreenshotFixture {
 protected:
  BonusScreenshotTest() : MainSceneScreenshotFixture("game/economy") {}

  // ExpectOnScreen and SaveForALook read these, so a test at another size sets them along with
  // Screen::SetSize.
  int width = kWidth;
  int height = kHeight;
  void Tap(int x, int z, float after) {
    game::TileFieldGenerator::instance->HandleTileClick(x, z);
    Seconds(after);
  }
  // Play, three taps (the "start" hint goes), the first level won, and the first offer on the
  // second tap of the next level.
  void PlayToTheFirstOffer() {
    Seconds(0.1f);
    Press("Canvas/ChapterCard/Card/Panel/PlayButton");
    Seconds(1.6f);
    for (auto [x, z] : {std::pair{1, 1}, std::pair{5, 5}, std::pair{7, 2}}) Tap(x, z, 0.3f);
    game::GameController::Instance->OnLevelCompleted();
    Seconds(3.f);
    // One tap brings no offer on this level, the second does; the longer wait after it gives the
    // row and the hint time to appear.
    Tap(4, 4, 0.3f);
    Tap(2, 2, 0.8f);
  }
  // A wrong path fails the test but yields default bounds, so the checks after it still run
  // instead of reading a null object.
  engine::UiBounds Bounds(const char* path) const {
    const engine::SceneObject* o = scene_->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<engine::UiRect>()->CanvasBounds() : engine::UiBounds();
  }
  bool Up(const char* path) const {
    const engine::SceneObject* o = scene_->Find(path);
    return o && o->ActiveInHierarchy();
  }
  void ExpectOnScreen(const engine::UiBounds& b, const char* what) const {
    EXPECT_GE(b.xMin, 0.f) << what << " " << b;
    EXPECT_GE(b.yMin, 0.f) << what << " " << b;
    EXPECT_LE(b.xMax, static_cast<float>(width)) << what << " " << b;
    EXPECT_LE(b.yMax, static_cast<float>(height)) << what << " " << b;
  }
  // The screen rectangle the field's cells cover.
  engine::UiBounds FieldOnScreen() const {
    const game::TileFieldGenerator& field = *game::TileFieldGenerator::instance;
    const engine::Camera& camera = *engine::Camera::MainOf(scene_.get());
    // Starts inside out, so the first corner replaces all four edges. All four corner cells are
    // projected because the camera's view decides which of them lies furthest out on each side.
    engine::UiBounds b(1e9f, 1e9f, -1e9f, -1e9f);
    for (int x : {0, field.width - 1})
      for (int z : {0, field.depth - 1}) {
        const engine::Vector3 p = camera.WorldToScreenPoint(field.GetWorldPositionForTile(x, z));
        b = {std::min(b.xMin, p.x), std::min(b.yMin, p.y), std::max(b.xMax, p.x), std::max(b.yMax, p.y)};
      }
    return b;
  }
  // Writes a picture only when TR_SHOT_DIR is set; a failed capture is passed over in silence and
  // leaves the test's result alone.
  void SaveForALook(const std::string& name) {
    if (const char* dir = std::getenv("TR_SHOT_DIR")) {
      engine::Image shot;
      std::string error;
      if (engine::Screenshot::Capture(*scene_, width, height, shot, &error))
        shot.SavePng(std::string(dir) + "/" + name + ".png");
    }
  }
};

TEST_F(BonusScreenshotTest, TheFirstOfferWithItsHint) {
  PlayToTheFirstOffer();
  // The fixed offer plus one random offer. Counted first, so a missing button is reported as such
  // and not just as a differing picture.
  ASSERT_EQ(game::GameController::Instance->bonusButtonManager->activeButtons.size(), 2u);
  CompareWithReference("bonus_row_with_hint");
}

struct ScreenSize {
  const char* name;
  int width, height;
};

class HintPlacementTest : public BonusScreenshotTest, public ::testing::WithParamInterface<ScreenSize> {};

// At every shape of phone each hint lies on the screen and its pointer points at what it talks
// about: "start" into the field, "bonus" down at the row, "villains" up at the villain button.
TEST_P(HintPlacementTest, HintsPointAtWhatTheyTalkAbout) {
  const ScreenSize size = GetParam();
  width = size.width;
  height = size.height;
  engine::Screen::SetSize(width, height);
  Seconds(2.6f);
  ASSERT_TRUE(Up("Canvas/Hints/StartHint/Panel"));
  ExpectOnScreen(Bounds("Canvas/Hints/StartHint/Panel"), "start panel");
  const engine::UiBounds startPointer = Bounds("Canvas/Hints/StartHint/Pointer");
  ExpectOnScreen(startPointer, "start pointer");

  Seconds(0.1f);
  Press("Canvas/ChapterCard/Card/Panel/PlayButton");
  Seconds(1.6f);
  // The pointer was measured before Play was pressed; its tip, the middle of its top edge, must
  // fall within the field as it stands now.
  EXPECT_TRUE(FieldOnScreen().Contains({startPointer.Center().x, startPointer.yMax})) << FieldOnScreen();
  SaveForALook(std::string("start_") + size.name);
  for (auto [x, z] : {std::pair{1, 1}, std::pair{5, 5}, std::pair{7, 2}}) Tap(x, z, 0.3f);
  game::GameController::Instance->OnLevelCompleted();
  Seconds(3.f);
  Tap(4, 4, 0.3f);
  Tap(2, 2, 0.8f);

  ASSERT_TRUE(Up("Canvas/Hints/BonusHint/Panel"));
  ExpectOnScreen(Bounds("Canvas/Hints/BonusHint/Panel"), "bonus panel");
  const engine::UiBounds row = Bounds("Canvas/BonusStrip/BonusRow");
  const engine::UiBounds bonusPointer = Bounds("Canvas/Hints/BonusHint/Pointer");
  ExpectOnScreen(row, "row");
  // The pointer's lower edge may stand up to 30 off the row's top either way: with the top at 200,
  // anything from 170 to 230 passes. Its middle must also lie strictly between the row's sides.
  EXPECT_GE(bonusPointer.yMin, row.yMax - 30.f) << bonusPointer << " over " << row;
  EXPECT_LE(bonusPointer.yMin, row.yMax + 30.f) << bonusPointer << " over " << row;
  EXPECT_GT(bonusPointer.Center().x, row.xMin);
  EXPECT_LT(bonusPointer.Center().x, row.xMax);
  SaveForALook(std::string("bonus_") + size.name);

  game::BonusButtonManager& bonuses = *game::GameController::Instance->bonusButtonManager;
  // The first removal after the bonus hint is what brings up the villains hint.
  bonuses.RemoveButton(bonuses.activeButtons.front().Get());
  Seconds(0.6f);
  ASSERT_TRUE(Up("Canvas/Hints/VillainsHint/Panel"));
  ExpectOnScreen(Bounds("Canvas/Hints/VillainsHint/Panel"), "villains panel");
  const engine::UiBounds villain = Bounds("Canvas/Header/VillainButton");
  const engine::UiBounds villainsPointer = Bounds("Canvas/Hints/VillainsHint/Pointer");
  ExpectOnScreen(villainsPointer, "villains pointer");
  // The row check turned over: here the pointer's upper edge is held within 30 of the button's
  // lower edge.
  EXPECT_LE(villainsPointer.yMax, villain.yMin + 30.f) << villainsPointer << " under " << villain;
  EXPECT_GE(villainsPointer.yMax, villain.yMin - 30.f) << villainsPointer << " under " << villain;
  EXPECT_GT(villainsPointer.Center().x, villain.xMin);
  EXPECT_LT(villainsPointer.Center().x, villain.xMax);
  SaveForALook(std::string("villains_") + size.name);
}

// Heights run from 4/3 of the width (1280 / 960) to 7/3 (1680 / 720). The names become part of
// test names, where GoogleTest accepts only letters, digits and underscores, hence 9x19_5 for 9 to
// 19.5.
INSTANTIATE_TEST_SUITE_P(Screens, HintPlacementTest,
                         ::testing::Values(ScreenSize{"9x16", 720, 1280}, ScreenSize{"9x19_5", 720, 1560},
                                           ScreenSize{"9x20", 1080, 2400}, ScreenSize{"9x21", 720, 1680},
                                           ScreenSize{"3x4", 960, 1280}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return std::string(info.param.name); });

}  // namespace

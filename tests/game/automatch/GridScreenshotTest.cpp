#include <string>
#include <utility>

#include "app/EditorCommands.h"
#include "engine/content/Template.h"
#include "engine/render/Camera.h"
#include "game/automatch/AutoMatchGridManager.h"
#include "game/automatch/AutoTile.h"
#include "game/progress/GameController.h"
#include "game/progress/LevelConfig.h"
#include "game/rescue/HumanManager.h"
#include "game/rescue/TimeRoom.h"
#include "support/MainSceneScreenshotFixture.h"

namespace {

// The game's scene with its auto-match grid over the field, built by key G.
class GridScreenshotTest : public testing_support::MainSceneScreenshotFixture {
 protected:
  GridScreenshotTest() : MainSceneScreenshotFixture("game/automatch") {}

  void Play() {
    Seconds(0.1f);
    Press("Canvas/ChapterCard/Card/Panel/PlayButton");
    Seconds(1.6f);
    grid = scene_->FindObjectByType<game::AutoMatchGridManager>();
    ASSERT_NE(grid, nullptr);
  }
  void BuildGrid() {
    engine::Input::InjectKey("G");
    Seconds(3.f);
    ASSERT_FALSE(grid->areTilesBlocked);
  }
  // A finger on a grid cell.
  void Tap(int x, int z) {
    const engine::Vector3 world = grid->TileAt(x, z)->transform.Position();
    const engine::Vector3 screen = engine::Camera::MainOf(scene_.get())->WorldToScreenPoint(world);
    engine::UiSystem::InjectTap(screen.x, screen.y);
    Frames(1);
  }
  // The level catalogue with the rectangle gas room as every chapter's only level.
  void PlayTheGasRoom() {
    game::GameController* hub = game::GameController::Instance.Get();
    gasLevels.chapters = hub->levelConfig->chapters;
    for (auto& chapter : gasLevels.chapters)
      chapter.levels = {{&assets_->Load<engine::Template>("levels/level_gas_room")}};
    hub->levelConfig = &gasLevels;
    Play();
    room = hub->currentTrialObject->GetComponentInChildren<game::TimeRoom>();
    ASSERT_NE(room, nullptr);
  }

  game::LevelConfig gasLevels;
  game::AutoMatchGridManager* grid = nullptr;
  game::TimeRoom* room = nullptr;
};

// The grid in play over the first level: three presses in, keys in the air towards the locks,
// a column refilling.
TEST_F(GridScreenshotTest, GridInPlay) {
  Play();
  BuildGrid();
  EXPECT_EQ(grid->Width(), 10);
  for (auto [x, z] : {std::pair{0, 0}, std::pair{5, 2}, std::pair{8, 6}}) {
    Tap(x, z);
    Seconds(0.55f);
  }
  EXPECT_GT(grid->lastClickTime, 0.f);
  Seconds(0.2f);
  CompareWithReference("grid_in_play");
}

// The rectangle gas room in place: it has no grid, so no one is in it, its timer is empty and
// presses on the grid leave it alone. Handed the grid, figures come, presses fill the gas timer.
TEST_F(GridScreenshotTest, TheGasRoomIsInertUntilItIsGivenTheGrid) {
  PlayTheGasRoom();
  BuildGrid();
  Tap(4, 4);
  Seconds(1.5f);
  EXPECT_TRUE(room->IsInert());
  EXPECT_TRUE(room->movingObjects.empty());
  EXPECT_EQ(room->targetTimerValue, 0.f);
  CompareWithReference("gas_room_inert");

  ASSERT_TRUE(app::RunEditorCommand(*scene_, "Connect Auto-Match Grid"));
  EXPECT_FALSE(room->IsInert());
  Seconds(1.1f);
  EXPECT_EQ(room->movingObjects.size(), 2u);
  for (auto [x, z] : {std::pair{1, 1}, std::pair{6, 3}, std::pair{3, 7}}) {
    Tap(x, z);
    Seconds(0.55f);
  }
  EXPECT_FLOAT_EQ(room->targetTimerValue, 3.f);
  EXPECT_EQ(game::HumanManager::Instance->deadHumans, 0);
  CompareWithReference("gas_room_with_grid");
}

}  // namespace

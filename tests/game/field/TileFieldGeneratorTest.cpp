#include <gtest/gtest.h>

#include <algorithm>

#include "game/field/ClickDetector.h"
#include "game/field/TileItem.h"
#include "game/field/TileItemVisual.h"
#include "tests/game/field/FieldFixture.h"

namespace {

using game::TileCell;

class TileFieldTest : public FieldFixture {};

// The palette is a leading run of the colour list, its length 3 + (C - 3) * index / (rows - 1)
// rounded halves to even.
TEST_F(TileFieldTest, PaletteSizeFollowsTheDifficultyIndexAtItsBoundaries) {
  struct Case {
    int colours, rows, index, size;
  };
  const Case cases[] = {
      {6, 50, 0, 3},  {6, 50, 8, 3},  {6, 50, 9, 4},  {6, 50, 24, 4}, {6, 50, 25, 5},
      {6, 50, 40, 5}, {6, 50, 41, 6}, {6, 50, 49, 6}, {6, 50, 60, 6},  // a loaded index beyond the table
      {5, 5, 1, 4},   {5, 5, 3, 4},                                    // 3.5 and 4.5 both go to 4
      {2, 50, 0, 2},  {2, 50, 49, 2},                                  // never more than the list
      {0, 50, 20, 0},
  };
  Build();
  const auto all = config.colorTiles;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colours << " colours, " << c.rows << " rows, index " << c.index);
    config.colorTiles.assign(all.begin(), all.begin() + c.colours);
    difficulty->totalLevels = c.rows;
    difficulty->globalDifficultyLevel = c.index;
    field->UpdateAvailableTileTypes();
    ASSERT_EQ(field->availableColorTileTypes.size(), static_cast<size_t>(c.size));
    EXPECT_TRUE(std::equal(field->availableColorTileTypes.begin(), field->availableColorTileTypes.end(),
                           kColours.begin()));
    EXPECT_EQ(field->currentAvailableTileTypes, c.size);
    EXPECT_EQ(field->totalColorTileTypes, c.colours);
  }
}

TEST_F(TileFieldTest, DealsEveryCellInPaletteColoursAndRedealsFromThePool) {
  Build(10, 10, 30);
  ASSERT_NE(field->TilePool(), nullptr);
  EXPECT_EQ(field->TilePool()->Count(), 100);
  EXPECT_EQ(field->TilePool()->ActiveCount(), 0);
  for (int deal = 0; deal < 2; ++deal) {
    field->GenerateField();
    EXPECT_EQ(EmptyCells(), 0);
    EXPECT_EQ(field->TilePool()->ActiveCount(), 100);
    for (int x = 0; x < 10; ++x)
      for (int z = 0; z < 10; ++z) {
        const std::string t = TypeAt(x, z);
        EXPECT_TRUE(t >= "a" && t <= "e") << t;  // five colours at index 30
        EXPECT_EQ(field->TileAt(x, z)->GetTransform().localPosition, engine::Vector3(float(x), 0, float(z)));
      }
  }
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Попытка"));
  // An empty palette leaves every cell empty, silently.
  config.colorTiles.clear();
  field->GenerateField();
  EXPECT_EQ(EmptyCells(), 100);
  EXPECT_EQ(field->TilePool()->ActiveCount(), 0);
}

// A tap, as its listeners see it: removal, refill, then the click, then the counters and the pulse.
TEST_F(TileFieldTest, ATapOfASingleTileRemovesRefillsAndReportsInOrder) {
  Build();
  Layout({"abcab",
          "bcabc",
          "cabca",
          "abcab",
          "bcabc"});
  std::vector<std::string> journal;
  field->OnTileGroupRemoved.Subscribe([&](int n, const std::string& t) {
    journal.push_back("removed " + std::to_string(n) + " " + t + " empty " + std::to_string(EmptyCells()));
  });
  field->OnTileClicked.Subscribe([&](int x, int z, const std::vector<TileCell>& cells) {
    journal.push_back("clicked " + std::to_string(x) + "," + std::to_string(z) + " cells " +
                      std::to_string(cells.size()) + " empty " + std::to_string(EmptyCells()) + " level counter " +
                      std::to_string(field->tileClickLevelCounter));
  });
  field->HandleTileClick(2, 2);
  EXPECT_EQ(journal, (std::vector<std::string>{"removed 1 b empty 1", "clicked 2,2 cells 1 empty 0 level counter 0"}));
  EXPECT_EQ(field->tileClickCounter, 1);
  EXPECT_EQ(field->tileClickLevelCounter, 1);
  EXPECT_EQ(engine::Haptics::Recorded(), std::vector<engine::HapticType>{engine::HapticType::Medium});
  // Column 2 held c, a, b, c, a from row 0: the survivors close up towards row 4.
  EXPECT_EQ(TypeAt(2, 4), "a");
  EXPECT_EQ(TypeAt(2, 3), "c");
  EXPECT_EQ(TypeAt(2, 2), "a");
  EXPECT_EQ(TypeAt(2, 1), "c");
  EXPECT_EQ(EmptyCells(), 0);
}

// The runner and direct calls may name a cell without a tile: no tap at all.
TEST_F(TileFieldTest, AnEmptyOrOutsideCellIsNoTap) {
  Build();
  int events = 0;
  field->OnTileClicked.Subscribe([&](int, int, const std::vector<TileCell>&) { ++events; });
  field->OnTileGroupRemoved.Subscribe([&](int, const std::string&) { ++events; });
  field->HandleTileClick(1, 1);  // nothing dealt yet
  field->GenerateField();
  field->HandleTileClick(-1, 0);
  field->HandleTileClick(5, 0);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(field->tileClickCounter, 0);
  EXPECT_TRUE(engine::Haptics::Recorded().empty());
}

TEST_F(TileFieldTest, GroupsJoinAlongEdgesOnlyInBreadthFirstOrder) {
  Build();
  Layout({"aabba",
          "aabba",
          "bbaab",
          "bbaab",
          "ccccc"});
  // The two "a" squares touch only at a corner.
  EXPECT_EQ(field->FindConnectedTiles(0, 0, "a"),
            (std::vector<TileCell>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(field->FindConnectedTiles(3, 3, "a"),
            (std::vector<TileCell>{{3, 3}, {2, 3}, {3, 2}, {2, 2}}));
  // Right, left, up, down from each cell.
  EXPECT_EQ(field->FindConnectedTiles(2, 4, "c"),
            (std::vector<TileCell>{{2, 4}, {3, 4}, {1, 4}, {4, 4}, {0, 4}}));
  // A start of another type is no group, even beside cells of the type asked for.
  EXPECT_TRUE(field->FindConnectedTiles(0, 0, "b").empty());
  EXPECT_TRUE(field->FindConnectedTiles(1, 0, "b").empty());
}

// Columns are shifted once each, in the order the group first reaches them; the refill takes the
// group's own tiles back, the last returned first.
TEST_F(TileFieldTest, AGroupAcrossThreeColumnsShiftsEachOnceInFirstReachOrder) {
  Build();
  Layout({"baaab",
          "bcbcb",
          "cbcbc",
          "bcbcb",
          "cbcbc"});
  game::TileItem* first = field->TileAt(2, 0);   // returned first
  game::TileItem* second = field->TileAt(3, 0);
  game::TileItem* third = field->TileAt(1, 0);   // returned last
  game::TileItem* untouched = field->TileAt(0, 0);
  std::vector<TileCell> removed;
  field->OnTileClicked.Subscribe([&](int, int, const std::vector<TileCell>& cells) { removed = cells; });
  field->HandleTileClick(2, 0);
  EXPECT_EQ(removed, (std::vector<TileCell>{{2, 0}, {3, 0}, {1, 0}}));
  // Column 2 was refilled first and took the last returned tile.
  EXPECT_EQ(field->TileAt(2, 0), third);
  EXPECT_EQ(field->TileAt(3, 0), second);
  EXPECT_EQ(field->TileAt(1, 0), first);
  EXPECT_EQ(field->TileAt(0, 0), untouched);
  EXPECT_EQ(EmptyCells(), 0);
}

TEST_F(TileFieldTest, AColumnClosesItsGapsUpwardsAndRefillsFromBelow) {
  Build(1, 5);
  Layout({"a", "b", "c", "d", "e"});
  std::vector<game::TileItem*> rows;
  for (int z = 0; z < 5; ++z) rows.push_back(field->TileAt(0, z));
  // B (row 1) and D (row 3) go; E, C, A move to rows 4, 3, 2 and the refill takes D, then B.
  field->RemoveAndShiftTilesWithFallingOnly({{0, 1}, {0, 3}}, "b");
  EXPECT_EQ(field->TileAt(0, 4), rows[4]);
  EXPECT_EQ(field->TileAt(0, 3), rows[2]);
  EXPECT_EQ(field->TileAt(0, 2), rows[0]);
  EXPECT_EQ(field->TileAt(0, 1), rows[3]);
  EXPECT_EQ(field->TileAt(0, 0), rows[1]);
  for (int z = 0; z < 5; ++z)
    EXPECT_EQ(field->TileAt(0, z)->GetTransform().localPosition, engine::Vector3(0, 0, float(z)));
}

// After a shift each tile's press names the cell it holds now, whether it stayed (the run at the top),
// moved up or came fresh; the visuals of moved and fresh tiles hold still for the wait, then follow.
TEST_F(TileFieldTest, AfterAShiftPressesNameTheNewCellsAndVisualsWaitThenFollow) {
  Build(1, 5);
  const auto visualOf = [&](int z) { return field->TileAt(0, z)->itemVisual.Get(); };
  const auto at = [](const game::TileItemVisual* v) { return v->GetTransform().Position(); };
  for (int pressedRow = 0; pressedRow < 5; ++pressedRow) {
    SCOPED_TRACE(pressedRow);
    Layout({"a", "b", "c", "d", "e"});
    Seconds(2.f);
    field->RemoveAndShiftTilesWithFallingOnly({{0, 1}}, "b");
    const engine::Vector3 fresh = at(visualOf(0)), moved = at(visualOf(1)), stayed = at(visualOf(4));
    Seconds(0.25f);
    EXPECT_EQ(at(visualOf(0)), fresh);
    EXPECT_EQ(at(visualOf(1)), moved);
    Seconds(2.f);
    for (int z = 0; z < 5; ++z)
      EXPECT_LT(engine::Vector3::Distance(at(visualOf(z)), field->TileAt(0, z)->GetTransform().Position()), 0.01f);
    EXPECT_EQ(at(visualOf(4)), stayed);

    std::vector<TileCell> clicked;
    const auto sub = field->OnTileClicked.Subscribe(
        [&](int x, int z, const std::vector<TileCell>&) { clicked.push_back({x, z}); });
    field->TileAt(0, pressedRow)->Owner().GetComponent<game::ClickDetector>()->OnPointerPress();
    EXPECT_EQ(clicked, (std::vector<TileCell>{{0, pressedRow}}));
    field->OnTileClicked.Unsubscribe(sub);
  }
}

// A restart in the frame of a wait adds none (a hand-out and a placing wait once), still stops the
// glide, and a deactivation ends the wait so that the next activation waits anew.
TEST_F(TileFieldTest, ARestartInTheFrameOfAWaitAddsNoneUntilADeactivationEndsIt) {
  Build(1, 5);
  Layout({"a", "b", "c", "d", "e"});
  Seconds(2.f);
  game::TileItem* tile = field->TileAt(0, 2);
  game::TileItemVisual* visual = tile->itemVisual.Get();
  const auto settled = [&] {
    return engine::Vector3::Distance(visual->GetTransform().Position(), tile->GetTransform().Position()) < 0.01f;
  };
  engine::RoutineScheduler& routines = scene.Routines();
  const size_t resting = routines.RunningCount();
  tile->GetTransform().SetLocalPosition(tile->GetTransform().localPosition + engine::Vector3(1.f, 0.f, 0.f));
  visual->Restart();
  visual->moveOn = true;
  visual->Restart();
  EXPECT_FALSE(visual->moveOn);
  EXPECT_EQ(routines.RunningCount(), resting + 1);
  Seconds(2.f);
  EXPECT_TRUE(settled());

  tile->GetTransform().SetLocalPosition(tile->GetTransform().localPosition - engine::Vector3(1.f, 0.f, 0.f));
  visual->Restart();
  tile->Owner().SetActive(false);
  tile->Owner().SetActive(true);  // the visual starts behind the tile and waits again
  EXPECT_FALSE(settled());
  Seconds(0.25f);
  EXPECT_FALSE(settled());
  Seconds(2.f);
  EXPECT_TRUE(settled());
}

// A press reaches the tile through the camera and its collider; with UI under the pointer, nothing.
TEST_F(TileFieldTest, APressOverUiDoesNothing) {
  Build();
  field->GenerateField();
  engine::Camera* cam = engine::Camera::MainOf(&scene);
  const engine::Vector3 screen = cam->WorldToScreenPoint(field->GetWorldPositionForTile(1, 3));
  engine::UiSystem::InjectTap(screen.x, screen.y);
  Frames(1);
  EXPECT_EQ(field->tileClickCounter, 1);

  testing_support::GameSceneEnvironment::CoverWithUi(scene, *canvas);
  const std::string before = TypeAt(1, 3);
  engine::UiSystem::InjectTap(screen.x, screen.y);
  Frames(1);
  EXPECT_EQ(field->tileClickCounter, 1);
  EXPECT_EQ(engine::Haptics::Recorded().size(), 1u);
}

TEST_F(TileFieldTest, TheClearEmptiesTheFieldInBatchesLeavingFallingCopies) {
  Build(10, 10);
  field->ReturnAllTilesToPool();  // never dealt: ends at once
  EXPECT_FALSE(field->isReturningTiles);
  field->GenerateField();
  field->ReturnAllTilesToPool();
  EXPECT_TRUE(field->isReturningTiles);
  const int afterFirst = EmptyCells();
  EXPECT_GE(afterFirst, 3);
  EXPECT_LE(afterFirst, 9);
  Seconds(0.8f);
  EXPECT_FALSE(field->isReturningTiles);
  EXPECT_EQ(EmptyCells(), 100);
  EXPECT_EQ(field->TilePool()->ActiveCount(), 0);
  // Every cleared tile fell as a copy; copies that landed were reused by later batches.
  EXPECT_GT(flyPool->AllTiles().size(), 20u);
  EXPECT_LT(flyPool->AllTiles().size(), 100u);
  Seconds(0.5f);
  EXPECT_EQ(flyPool->FreeTiles().size(), flyPool->AllTiles().size());
}

}  // namespace

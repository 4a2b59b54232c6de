#include <gtest/gtest.h>

#include <vector>

#include "game/field/FlyTile.h"
#include "tests/game/automatch/GridFixture.h"

namespace {

class GridClickTest : public GridFixture {
 protected:
  // A 5 x 5 grid, built, then laid out; past the first press's cooldown.
  void Start(const std::vector<std::string>& rows) {
    Build(5, 5);
    BuildGrid();
    Layout(rows);
  }
  void Click(int x, int z) { grid->OnTileClicked(grid->AutoTileAt(x, z)); }
  int Pulses() const { return static_cast<int>(engine::Haptics::Recorded().size()); }
  static std::vector<std::pair<int, int>> Cells(const std::vector<game::AutoTile*>& tiles) {
    std::vector<std::pair<int, int>> out;
    for (const game::AutoTile* t : tiles) out.emplace_back(t->gridX, t->gridZ);
    return out;
  }
};

// Neighbours of a recorded cell come up, down, right, left; the group is breadth-first in that
// order, along edges only, the pressed tile first.
TEST_F(GridClickTest, GroupsGrowBreadthFirstInNeighbourOrder) {
  Start({"bbbbb",    // row 0
         "baaab",
         "bbabb",
         "bbabb",
         "aabab"});  // row 4
  EXPECT_EQ(Cells(grid->GetNeighbors(*grid->AutoTileAt(2, 2))),
            (std::vector<std::pair<int, int>>{{2, 3}, {2, 1}, {3, 2}, {1, 2}}));
  EXPECT_EQ(Cells(grid->GetNeighbors(*grid->AutoTileAt(0, 0))), (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}));
  EXPECT_EQ(Cells(grid->FindMatchingTiles(grid->AutoTileAt(2, 2))),
            (std::vector<std::pair<int, int>>{{2, 2}, {2, 3}, {2, 1}, {3, 1}, {1, 1}}));
  EXPECT_EQ(Cells(grid->FindMatchingTiles(grid->AutoTileAt(0, 4))), (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}}));
  EXPECT_EQ(grid->FindMatchingTiles(grid->AutoTileAt(3, 4)).size(), 1u);  // diagonals do not join
}

// A press in the first cooldown after the last accepted one does nothing at all; a refused press
// does not extend the cooldown. Each accepted press pulses once.
TEST_F(GridClickTest, PressesWithinTheCooldownAreIgnored) {
  Build(3, 3);
  grid->CreateGrid();
  Seconds(0.45f);  // the build is done; the run is not half a second old yet
  ASSERT_EQ(EmptyCells(), 0);
  int events = 0;
  grid->OnTileClickedEvent.Subscribe([&](game::AutoTile*) { ++events; });
  Click(0, 0);
  EXPECT_EQ(events, 0);
  Seconds(0.1f);
  Click(2, 2);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(Pulses(), 1);
  Seconds(0.3f);
  Click(0, 0);
  Seconds(0.25f);
  Click(0, 2);
  EXPECT_EQ(events, 2);
  EXPECT_EQ(Pulses(), 2);
}

// A press through the pointer: the camera, the UI and the tile's collider reach the grid.
TEST_F(GridClickTest, AFingerOnATileClearsItsGroup) {
  Start({"aabbb", "ccccc", "ddddd", "eeeee", "fffff"});
  const game::AutoTile* first = grid->AutoTileAt(0, 0);
  const game::AutoTile* second = grid->AutoTileAt(1, 0);
  Press(0, 0);
  EXPECT_EQ(Pulses(), 1);
  Seconds(0.05f);
  EXPECT_FALSE(grid->Holds(*first));
  EXPECT_FALSE(grid->Holds(*second));
  EXPECT_EQ(grid->SinkingCount(), 2);
}

// With no active lock of its type a group sinks ten units, one tile every 0.025 s, and the
// villain's patience grows by one second for the whole group; the match event follows 0.025 s
// after the last start. No copy is left behind.
TEST_F(GridClickTest, AGroupNoLockWantsSinksAndRaisesPatience) {
  Start({"aaaaa", "bbbbb", "ccccc", "ddddd", "eeeee"});
  std::vector<std::pair<float, int>> matches;
  grid->OnMatchCompletedEvent.Subscribe([&](int n) { matches.emplace_back(engine::Time::time, n); });
  std::vector<engine::SceneObject*> group;
  for (int x = 0; x < 5; ++x) group.push_back(grid->TileAt(x, 0));
  const float pressed = engine::Time::time;
  Click(2, 0);
  EXPECT_FLOAT_EQ(patience->currentPatience, 1.f);
  EXPECT_EQ(grid->SinkingCount(), 1);
  Seconds(0.1f);
  EXPECT_EQ(grid->SinkingCount(), 5);
  Seconds(0.05f);
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].second, 5);
  EXPECT_NEAR(matches[0].first - pressed, 0.125f, 0.01f);
  Seconds(0.4f);  // 0.55 s after the press: the first has sunk, the last is nearly down
  EXPECT_TRUE(grid->tilePool->IsQueued(*group[2]));
  EXPECT_NEAR(group[2]->transform.localPosition.y, -10.f, 1e-3f);
  EXPECT_NEAR(group[0]->transform.localPosition.y, -9.f, 0.3f);  // found last: 2, 3, 1, 4, 0
  Seconds(0.1f);
  EXPECT_EQ(grid->SinkingCount(), 0);
  EXPECT_EQ(grid->FlyingCount(), 0);
  EXPECT_FLOAT_EQ(patience->currentPatience, 1.f);
}

// Fault mended: with active locks of the type the group flies to the one nearer the camera; each
// copy delivers its key and goes back to the pool, so no pressable copy is left. The patience
// timer is not touched.
TEST_F(GridClickTest, AGroupFliesToTheLockNearerTheCameraAndDeliversItsKeys) {
  Start({"aaabb", "ccccc", "ddddd", "eeeee", "fffff"});
  game::Lock& far = AddLock("a", 10, {0, 0, 30});
  game::Lock& near = AddLock("a", 10, {0, 15, 2});
  Click(0, 0);
  EXPECT_EQ(grid->FlyingCount(), 1);
  Seconds(0.1f);
  EXPECT_EQ(grid->FlyingCount(), 3);
  EXPECT_EQ(grid->SinkingCount(), 0);
  Seconds(1.2f);
  EXPECT_EQ(near.currentKeys, 7);
  EXPECT_EQ(far.currentKeys, 10);
  EXPECT_EQ(grid->FlyingCount(), 0);
  EXPECT_FLOAT_EQ(patience->currentPatience, 0.f);
  // Every tile object outside the cells is queued: the three pressed tiles and their copies.
  int loose = 0;
  for (engine::Transform* t : grid->tileContainer->transform.Children())
    if (t->Owner().ActiveSelf()) {
      const auto* tile = t->Owner().GetComponent<game::AutoTile>();
      loose += tile && !grid->Holds(*tile);
    }
  EXPECT_EQ(loose, 0);
  EXPECT_GE(grid->tilePool->QueuedCount(), 6 - 3);  // three went back into the refilled cells
}

// Fault mended: a sinking tile, a flying copy and a tile left on its own are in no cell and take
// no press.
TEST_F(GridClickTest, OnlyACellsOwnTileTakesAPress) {
  Start({"abcde", "bcdea", "cdeab", "deabc", "eabcd"});
  game::AutoTile* sinking = grid->AutoTileAt(0, 0);
  Click(0, 0);
  Seconds(0.55f);
  ASSERT_FALSE(grid->Holds(*sinking));
  grid->OnTileClicked(sinking);
  EXPECT_EQ(Pulses(), 1);

  AddLock("d", 10, {0, 10, 0});
  Seconds(0.6f);
  for (int i = 0; i < 25 && grid->FlyingCount() == 0; ++i)
    if (TypeAt(i % 5, i / 5) == "d") Click(i % 5, i / 5);
  Seconds(0.55f);
  ASSERT_GE(grid->FlyingCount(), 1);
  int pulses = Pulses();
  for (engine::Transform* t : grid->tileContainer->transform.Children())
    if (auto* fly = t->Owner().GetComponent<game::FlyTile>(); fly && fly->InFlight())
      grid->OnTileClicked(t->Owner().GetComponent<game::AutoTile>());
  EXPECT_EQ(Pulses(), pulses);
}

// A special tile leaves alone, even beside tiles of its type, aimed at a random object of its
// tag; with none it sinks with a warning. Neither touches the patience or raises the match event.
TEST_F(GridClickTest, ASpecialTileLeavesAlone) {
  Start({"ssaaa", "bbbbb", "ccccc", "ddddd", "eeeee"});
  int matches = 0;
  grid->OnMatchCompletedEvent.Subscribe([&](int) { ++matches; });
  Click(0, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No object found with tag Stickman"));
  EXPECT_EQ(grid->SinkingCount(), 1);
  EXPECT_EQ(Row(0), "bsaaa");  // the column closed up at once: nothing in it slides

  auto& human = scene.CreateObject("Human");
  human.tag = "Stickman";
  human.transform.SetLocalPosition({0, 0, 8});
  Seconds(0.6f);
  Click(1, 0);
  EXPECT_EQ(grid->FlyingCount(), 1);
  Seconds(1.f);
  EXPECT_EQ(scene.Find("Human"), nullptr);  // a skull that reaches a figure takes it
  EXPECT_EQ(matches, 0);
  EXPECT_FLOAT_EQ(patience->currentPatience, 0.f);
}

// A column with holes at rows 1 and 3 of five: rows 2 and 4 slide to 1 and 2 as soon as nothing
// in the column slides; 0.5 s later new tiles enter rows 3 and 4, row 3 first, 0.025 s apart.
TEST_F(GridClickTest, AColumnCompactsTowardsRowZeroAndRefillsItsTopRows) {
  Start({"abbbb", ".cccc", "ddddd", ".eeee", "fffff"});
  game::AutoTile* two = grid->AutoTileAt(0, 2);
  game::AutoTile* four = grid->AutoTileAt(0, 4);
  grid->ShiftTilesDown();
  EXPECT_EQ(grid->AutoTileAt(0, 1), two);
  EXPECT_EQ(grid->AutoTileAt(0, 2), four);
  EXPECT_EQ(four->gridZ, 2);
  EXPECT_TRUE(two->isMoving);
  EXPECT_EQ(grid->TileAt(0, 3), nullptr);
  Seconds(0.49f);
  EXPECT_EQ(grid->TileAt(0, 3), nullptr);
  Seconds(0.02f);
  EXPECT_NE(grid->TileAt(0, 3), nullptr);
  EXPECT_EQ(grid->TileAt(0, 4), nullptr);
  Seconds(0.025f);
  EXPECT_NE(grid->TileAt(0, 4), nullptr);
  Seconds(0.6f);
  EXPECT_EQ(two->GetTransform().localPosition, grid->CellLocalPosition(0, 1));
  EXPECT_EQ(EmptyCells(), 0);
}

// Fault mended: a column waits only for tiles that slide in it; an inactive tile marked sliding
// does not hold the refill up for ever.
TEST_F(GridClickTest, AnInactiveTileDoesNotHoldAColumnUp) {
  Start({"a.bbb", "ccccc", "ddddd", "eeeee", "fffff"});
  game::AutoTile* stuck = grid->AutoTileAt(0, 0);
  stuck->isMoving = true;
  stuck->Owner().SetActive(false);
  grid->ShiftTilesDown();
  Seconds(0.6f);
  EXPECT_NE(grid->TileAt(1, 4), nullptr);
  EXPECT_EQ(EmptyCells(), 0);
}

// Two tiles recording one cell: the first in column order stays; the other goes back to the pool
// and, fault mended, leaves the cell it was found in, not the shared one. Validation then fills
// that cell.
TEST_F(GridClickTest, TheRepairKeepsTheFirstOfTwoTilesClaimingACell) {
  Start({"abcde", "bcdea", "cdeab", "deabc", "eabcd"});
  game::AutoTile* owner = grid->AutoTileAt(3, 4);
  game::AutoTile* stray = grid->AutoTileAt(4, 0);
  stray->SetGridPosition(3, 4);
  EXPECT_EQ(grid->StrayCount(), 1);
  grid->gridIntegrityManager->RemoveDuplicateTiles();
  EXPECT_TRUE(log.Contains("Removed 1 duplicate tiles at position (3, 4)"));
  EXPECT_EQ(grid->AutoTileAt(3, 4), owner);
  EXPECT_EQ(grid->TileAt(4, 0), nullptr);
  EXPECT_TRUE(grid->tilePool->IsQueued(stray->Owner()));
  EXPECT_EQ(grid->StrayCount(), 0);
  grid->ValidateGrid();
  EXPECT_EQ(EmptyCells(), 0);
}

// The repair runs on every accepted press, before the group is resolved; a pressed tile the
// repair takes out is not resolved.
TEST_F(GridClickTest, ThePressRunsTheRepairFirst) {
  Start({"abcde", "bcdea", "cdeab", "deabc", "eabcd"});
  game::AutoTile* stray = grid->AutoTileAt(4, 4);
  stray->SetGridPosition(0, 0);
  grid->OnTileClicked(stray);
  EXPECT_TRUE(log.Contains("Removed 1 duplicate tiles at position (0, 0)"));
  EXPECT_EQ(Pulses(), 1);
  EXPECT_EQ(grid->SinkingCount(), 0);
  EXPECT_EQ(Row(0), "abcde");
}

// Overlapping presses: after every shift, every cell holds a tile recording it.
TEST_F(GridClickTest, OverlappingPressesLeaveEveryCellWhole) {
  Build(6, 6);
  BuildGrid();
  for (int i = 0; i < 12; ++i) {
    Click(i % 6, (i * 5) % 6);
    Seconds(0.5f);
  }
  Seconds(1.5f);
  EXPECT_EQ(EmptyCells(), 0);
  EXPECT_EQ(grid->StrayCount(), 0);
  for (int x = 0; x < 6; ++x)
    for (int z = 0; z < 6; ++z) {
      EXPECT_EQ(grid->AutoTileAt(x, z)->gridX, x);
      EXPECT_EQ(grid->AutoTileAt(x, z)->gridZ, z);
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/game/automatch/GridFixture.h"

namespace {

using Counts = game::AutoMatchGridManager::TileTypeCounts;

class GridBuildTest : public GridFixture {
 protected:
  // The current row has `colours` colours (3 to 6 in the table's default range), placed in a
  // colour range of (lo, hi).
  void SetRow(int colours, float lo, float hi) {
    const int index[] = {0, 16, 33, 49};
    difficulty->globalDifficultyLevel = index[colours - 3];
    ASSERT_EQ(difficulty->GetCurrentDifficultyLevel().colorCount, colours);
    difficulty->difficultyRange.colorCount = {lo, hi};
  }
  static int Sum(const Counts& c) {
    int n = 0;
    for (const auto& [k, v] : c) n += v;
    return n;
  }
  static int Of(const Counts& c, const std::string& key) {
    for (const auto& [k, v] : c)
      if (k == key) return v;
    return -1;
  }
};

// The worked example: two lock types needing 10 keys each on a 10 x 10 grid. Each key's share is
// taken of what the earlier keys left; the rest goes to random active colours, one draw a tile.
// The share falls from 0.9 at or below the range's easy end to 0.1 at or past its hard end.
TEST_F(GridBuildTest, TheBudgetFollowsTheLocksAndTheColourPosition) {
  struct Case {
    int colours;
    float lo, hi;
    int a, b;
  };
  const Case cases[] = {
      {3, 2, 4, 25, 19},  // position 0.5: share 0.5
      {3, 3, 6, 45, 25},  // position 0: share 0.9
      {3, 4, 6, 45, 25},  // below the range: still 0.9
      {6, 3, 6, 6, 6},    // position 1: 0.10000002; 1 + round(4.9), then 1 + round(4.65)
      {6, 3, 5, 6, 6},    // past the range: still 0.1
      {3, 3, 3, 45, 25},  // equal ends, on them: the easy end, no division by zero
      {4, 3, 3, 6, 6},    // equal ends, above them: the hard end
  };
  Build(10, 10, 0, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colours << " colours in " << c.lo << ".." << c.hi);
    SetRow(c.colours, c.lo, c.hi);
    const Counts budget = grid->CalculateTileTypeCounts({{"e", 10}, {"f", 10}});
    EXPECT_EQ(Of(budget, "e"), c.a);
    EXPECT_EQ(Of(budget, "f"), c.b);
    EXPECT_EQ(Sum(budget), 100);
    for (const auto& [k, v] : budget) EXPECT_TRUE(k == "e" || k == "f" || k == "a" || k == "b" || k == "c") << k;
  }
}

// Faults mended: locks whose keys are not drawn yet (a sum of 0) take no share, and more lock
// types than cells never make the budget negative. Without locks every tile is a random colour.
TEST_F(GridBuildTest, TheBudgetSurvivesEmptyLocksAndTooManyLockTypes) {
  Build(2, 1, 0, 2);
  SetRow(3, 3, 6);
  Counts budget = grid->CalculateTileTypeCounts({{"e", 0}, {"f", 0}});
  EXPECT_EQ(budget, (Counts{{"e", 1}, {"f", 1}}));
  budget = grid->CalculateTileTypeCounts({{"c", 4}, {"d", 4}, {"e", 4}});
  EXPECT_EQ(budget, (Counts{{"c", 1}, {"d", 1}, {"e", 0}}));
  budget = grid->CalculateTileTypeCounts({});
  EXPECT_EQ(Sum(budget), 2);
  for (const auto& [k, v] : budget) EXPECT_TRUE(k == "a" || k == "b") << k;
}

// The requirements come from the registry's active locks, summed by type in order of first sight.
TEST_F(GridBuildTest, ABuildMakesItsBudgetFromTheActiveLocks) {
  Build(10, 10, 0, 3);
  AddLock("e", 6, {0, 0, 10});
  AddLock("f", 10, {0, 0, 10});
  AddLock("e", 4, {0, 0, 10});
  AddLock("d", 50, {0, 0, 10}).active = false;
  EXPECT_EQ(game::AutoMatchGridManager::GetLockKeyRequirements(grid->FindActiveLocks()),
            (Counts{{"e", 10}, {"f", 10}}));
  BuildGrid();
  EXPECT_EQ(EmptyCells(), 0);
  int e = 0, f = 0;
  for (int x = 0; x < 10; ++x)
    for (int z = 0; z < 10; ++z) {
      e += TypeAt(x, z) == "e";
      f += TypeAt(x, z) == "f";
    }
  EXPECT_EQ(e, 45);
  EXPECT_EQ(f, 25);
  EXPECT_EQ(Sum(grid->currentTileTypeCounts), 0);
  // The budget is spent: later placements are random active colours.
  grid->RemoveTile(3, 3);
  grid->SpawnNewTile(3, 3, false);
  EXPECT_TRUE(TypeAt(3, 3) >= "a" && TypeAt(3, 3) <= "c") << TypeAt(3, 3);
}

// A build places one tile every 0.025 s, column by column from row 0, each sliding in from
// spawnDepth beyond its row; clicks open only when the last tile's wait is over.
TEST_F(GridBuildTest, ABuildFillsColumnByColumnAndSlidesTilesIn) {
  Build(3, 2);
  grid->ResetGrid(true);
  EXPECT_TRUE(grid->areTilesBlocked);
  EXPECT_FALSE(grid->isResetting);
  ASSERT_NE(grid->TileAt(0, 0), nullptr);
  EXPECT_EQ(grid->TileAt(0, 1), nullptr);
  const engine::Vector3 start = grid->TileAt(0, 0)->transform.localPosition;
  EXPECT_EQ(start, engine::Vector3(0, 0, 2));
  EXPECT_NEAR(grid->TileAt(0, 0)->transform.Rotation().EulerAngles().x, 5.f, 1e-3f);
  Frames(3);
  EXPECT_NE(grid->TileAt(0, 1), nullptr);
  EXPECT_EQ(grid->TileAt(1, 0), nullptr);
  Frames(3 * 4);
  EXPECT_EQ(EmptyCells(), 0);
  EXPECT_TRUE(grid->areTilesBlocked);
  Frames(3);
  EXPECT_FALSE(grid->areTilesBlocked);
  Seconds(0.5f);
  for (int x = 0; x < 3; ++x)
    for (int z = 0; z < 2; ++z) EXPECT_EQ(grid->TileAt(x, z)->transform.localPosition, grid->CellLocalPosition(x, z));
  // The grid is centred on its parent along x.
  EXPECT_FLOAT_EQ(grid->GetTransform().localPosition.x, -1.f);
}

// Reset without a new grid: every tile back at once, empty, not resetting, clicks blocked. A
// reset before the first frame only changes the flags. Events only on a change.
TEST_F(GridBuildTest, AResetReturnsEveryTileAtOnce) {
  Build(4, 4);
  std::vector<bool> events;
  grid->OnIsResettingChanged.Subscribe([&](bool v) { events.push_back(v); });
  BuildGrid();
  grid->ResetGrid(false);
  EXPECT_EQ(EmptyCells(), 16);
  EXPECT_EQ(grid->tilePool->QueuedCount(), 16);
  EXPECT_FALSE(grid->isResetting);
  EXPECT_TRUE(grid->areTilesBlocked);
  EXPECT_EQ(events, (std::vector<bool>{true, false}));

  engine::SceneObject& other = scene.CreateObject("Unprepared");
  auto& fresh = other.AddComponent<game::AutoMatchGridManager>();
  fresh.ResetGrid(true);
  EXPECT_TRUE(fresh.isResetting);
  EXPECT_TRUE(fresh.areTilesBlocked);
  EXPECT_FALSE(fresh.HasCells());
}

// A clear drops every tile one unit within 0.5 s and leaves the grid empty and resetting, without
// the event; spawns are refused until the next build.
TEST_F(GridBuildTest, AClearDropsTheTilesAndKeepsTheGridResetting) {
  Build(4, 4);
  BuildGrid();
  int events = 0;
  grid->OnIsResettingChanged.Subscribe([&](bool) { ++events; });
  const engine::Vector3 before = grid->TileAt(2, 2)->transform.localPosition;
  engine::SceneObject* dropping = grid->TileAt(2, 2);
  grid->ClearGrid();
  Seconds(0.49f);
  EXPECT_LT(dropping->transform.localPosition.y, before.y - 0.5f);
  Seconds(0.05f);
  EXPECT_EQ(EmptyCells(), 16);
  EXPECT_EQ(grid->tilePool->QueuedCount(), 16);
  EXPECT_TRUE(grid->isResetting);
  EXPECT_EQ(events, 0);
  grid->SpawnNewTile(0, 0, true);
  EXPECT_EQ(grid->TileAt(0, 0), nullptr);
  BuildGrid();
  EXPECT_EQ(EmptyCells(), 0);
  EXPECT_EQ(events, 1);
}

// Fault mended: a build during a clear stops the clear, so the drops neither return the new
// build's tiles nor empty its cells.
TEST_F(GridBuildTest, ABuildDuringAClearKeepsItsTiles) {
  Build(4, 4);
  BuildGrid();
  grid->ClearGrid();
  Seconds(0.1f);
  BuildGrid();
  Seconds(0.6f);
  EXPECT_EQ(EmptyCells(), 0);
  for (int x = 0; x < 4; ++x)
    for (int z = 0; z < 4; ++z) EXPECT_EQ(grid->TileAt(x, z)->transform.localPosition, grid->CellLocalPosition(x, z));
}

// G twice: the second build returns what the first placed, makes a new budget and runs beside the
// first; both leave alone a cell whose tile records it.
TEST_F(GridBuildTest, TwoBuildsShareTheCells) {
  Build(4, 4);
  grid->CreateGrid();
  Frames(12);
  grid->CreateGrid();
  Seconds(1.f);
  EXPECT_EQ(EmptyCells(), 0);
  std::set<const engine::SceneObject*> distinct;
  for (int x = 0; x < 4; ++x)
    for (int z = 0; z < 4; ++z) distinct.insert(grid->TileAt(x, z));
  EXPECT_EQ(distinct.size(), 16u);
}

// SpawnNewTile keeps a cell whose tile records it, replaces one recording another cell.
TEST_F(GridBuildTest, APlacementReplacesATileRecordingAnotherCell) {
  Build(3, 3);
  BuildGrid();
  engine::SceneObject* kept = grid->TileAt(1, 1);
  grid->SpawnNewTile(1, 1, false);
  EXPECT_EQ(grid->TileAt(1, 1), kept);
  grid->AutoTileAt(1, 1)->SetGridPosition(2, 2);
  EXPECT_EQ(grid->StrayCount(), 1);
  grid->SpawnNewTile(1, 1, false);
  EXPECT_EQ(grid->AutoTileAt(1, 1)->gridX, 1);
  EXPECT_EQ(grid->AutoTileAt(1, 1)->gridZ, 1);
  EXPECT_EQ(grid->StrayCount(), 0);
}

// The colour count in use is clamped to 1 .. the catalogue; the first frame leaves 0 only with
// an empty colour list, and then placements place nothing instead of drawing from nothing.
TEST_F(GridBuildTest, TheColoursInUseAreClamped) {
  Build(2, 2, 0, 0);
  EXPECT_EQ(grid->GetActiveColorTileTypesCount(), 1);
  grid->SetActiveColorTileTypesCount(9);
  EXPECT_EQ(grid->GetActiveColorTileTypesCount(), 6);
  EXPECT_EQ(grid->activeColorTileTypes.size(), 6u);
  grid->SetActiveColorTileTypesCount(-3);
  EXPECT_EQ(grid->activeColorTileTypes.size(), 1u);
  EXPECT_EQ(grid->GetMaxColorTileTypesCount(), 6);
}

TEST_F(GridBuildTest, AnEmptyColourListPlacesNothing) {
  config.colorTiles.clear();
  Build(2, 2, 0, 3);
  EXPECT_EQ(grid->GetActiveColorTileTypesCount(), 0);
  BuildGrid();
  EXPECT_EQ(EmptyCells(), 4);
}

// Fault mended: sides of 0 or less set in code make an empty grid that builds, clears and takes
// tools; sides beyond the bound are cut to it (content is refused beyond it when it loads).
TEST_F(GridBuildTest, DegenerateSidesMakeAnEmptyGrid) {
  Build(0, -4);
  EXPECT_EQ(grid->Width(), 0);
  EXPECT_EQ(grid->Height(), 0);
  BuildGrid();
  EXPECT_FALSE(grid->isResetting);
  EXPECT_FALSE(grid->areTilesBlocked);
  grid->ClearGrid();
  adder->AddRandomTile("a", 3);
  specials->PlaceSpecialTiles();
  Frames(2);
  EXPECT_TRUE(specials->recordedCells.empty());
}

TEST_F(GridBuildTest, OversizedSidesAreCut) {
  Build(5000, 2);
  EXPECT_EQ(grid->Width(), game::AutoMatchGridManager::kMaxGridSide);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "a 5000 x 2 grid is made 20 x 2"));
}

// Fault mended: before the first build there is no budget; a placement then takes a random
// active colour.
TEST_F(GridBuildTest, APlacementBeforeAnyBuildTakesARandomColour) {
  Build(3, 3);
  grid->SpawnNewTile(0, 0, false);
  EXPECT_TRUE(TypeAt(0, 0) >= "a" && TypeAt(0, 0) <= "c") << TypeAt(0, 0);
}

// The keys: V clears, G builds, S scatters special tiles.
TEST_F(GridBuildTest, TheKeysBuildClearAndScatter) {
  Build(4, 4);
  engine::Input::InjectKey("G");
  Seconds(1.f);
  EXPECT_EQ(EmptyCells(), 0);
  engine::Input::InjectKey("S");
  Frames(1);
  EXPECT_EQ(specials->recordedCells.size(), 2u);  // a tenth of 16, rounded
  engine::Input::InjectKey("V");
  Seconds(0.6f);
  EXPECT_EQ(EmptyCells(), 16);
  EXPECT_TRUE(grid->isResetting);
}

}  // namespace

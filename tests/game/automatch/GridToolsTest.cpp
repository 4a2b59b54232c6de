#include <gtest/gtest.h>

#include <set>

#include "tests/game/automatch/GridFixture.h"

namespace {

class GridToolsTest : public GridFixture {
 protected:
  int Count(const std::string& type) const {
    int n = 0;
    for (int x = 0; x < grid->Width(); ++x)
      for (int z = 0; z < grid->Height(); ++z) n += TypeAt(x, z) == type;
    return n;
  }
};

// A 10 x 10 grid gets from a tenth to half of its cells as special tiles, by where the row's
// colour count lies in the range (3, 6): 10, 23, 37, 50; below the range still a tenth. A range
// with equal ends does not divide by zero.
TEST_F(GridToolsTest, TheSpecialTileCountFollowsTheColourCount) {
  struct Case {
    int index;  // rows of 3, 4, 5, 6 colours
    float lo, hi;
    int count;
  };
  const Case cases[] = {{0, 3, 6, 10}, {16, 3, 6, 23}, {33, 3, 6, 37}, {49, 3, 6, 50},
                        {0, 4, 6, 10}, {0, 3, 3, 10},  {49, 3, 3, 50}};
  Build(10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " in " << c.lo << ".." << c.hi);
    difficulty->globalDifficultyLevel = c.index;
    difficulty->difficultyRange.colorCount = {c.lo, c.hi};
    EXPECT_EQ(specials->SpecialTileCount(100), c.count);
  }
  difficulty->globalDifficultyLevel = 49;
  difficulty->difficultyRange.colorCount = {3, 6};
  BuildGrid();
  specials->PlaceSpecialTiles();
  EXPECT_EQ(Count("skull"), 50);
  std::set<std::pair<int, int>> distinct;
  for (const auto& c : specials->recordedCells) distinct.insert({c.x, c.z});
  EXPECT_EQ(distinct.size(), 50u);
  EXPECT_EQ(EmptyCells(), 0);
}

// Placed twice without a clear, both runs stay recorded (a cell may come twice) and specials
// replace specials. Special tiles work on a grid never built, and the replaced tiles are
// destroyed, not pooled.
TEST_F(GridToolsTest, SpecialTilesPileUpUntilCleared) {
  Build(4, 4);
  specials->PlaceSpecialTiles();
  specials->PlaceSpecialTiles();
  EXPECT_EQ(specials->recordedCells.size(), 4u);
  const int placed = Count("skull");
  EXPECT_GE(placed, 2);
  EXPECT_LE(placed, 4);
  EXPECT_EQ(EmptyCells(), 16 - placed);
  EXPECT_EQ(grid->tilePool->QueuedCount(), 0);

  // A recorded cell that has since been refilled loses its tile and stays empty.
  BuildGrid();
  grid->ClearGrid();
  Seconds(0.6f);
  BuildGrid();
  specials->ClearSpecialTiles();
  Frames(1);
  EXPECT_EQ(EmptyCells(), placed);
  EXPECT_TRUE(specials->recordedCells.empty());
}

TEST_F(GridToolsTest, WithoutSpecialTypesNothingIsPlaced) {
  config.specialTiles.clear();
  Build(4, 4);
  specials->PlaceSpecialTiles();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "SpecialTiles: No special tiles defined in TileConfig."));
  EXPECT_TRUE(specials->recordedCells.empty());
}

// T adds three tiles of its type: into random empty cells while there are any, then over random
// tiles, which go back to the pool; the same cell may be taken twice. No type: a warning.
TEST_F(GridToolsTest, TheTileAdderFillsEmptyCellsFirst) {
  Build(3, 3);
  BuildGrid();
  Layout({"bbb", "bbb", "bb."});
  engine::Input::InjectKey("T");
  Frames(1);
  EXPECT_EQ(TypeAt(2, 2), "a");
  EXPECT_EQ(EmptyCells(), 0);
  EXPECT_GE(Count("a"), 2);  // the last two may take one cell
  EXPECT_LE(Count("a"), 3);
  adder->AddRandomTile("a", 20);
  EXPECT_EQ(EmptyCells(), 0);
  EXPECT_GE(Count("a"), 3);
  adder->AddRandomTile("", 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No tile type selected to add!"));
  // An empty grid, never built: three empty cells get the tiles.
  grid->ResetGrid(false);
  adder->AddRandomTileTemp();
  EXPECT_EQ(EmptyCells(), 6);
}

// Pressing a tool-placed tile on a grid never built: no budget, random colours refill (fault
// mended: no placement stops for want of one).
TEST_F(GridToolsTest, ToolTilesOnAGridNeverBuiltCanBePressed) {
  Build(3, 3);
  adder->AddRandomTile("a", 9);
  Seconds(0.6f);
  grid->OnTileClicked(grid->AutoTileAt(1, 1));
  Seconds(1.5f);
  EXPECT_EQ(EmptyCells(), 0);
}

}  // namespace

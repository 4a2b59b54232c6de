#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Input.h"
#include "game/field/Lock.h"
#include "game/field/RandomTileChanger.h"
#include "game/field/TileCell.h"
#include "game/field/TileSorter.h"
#include "game/field/TileTypeCycler.h"
#include "game/field/TileTypeSwapper.h"
#include "tests/game/field/FieldFixture.h"

namespace {

using game::TileCell;

// A small field with the four retyping tools on it. Changes are watched frame by frame, so that a
// test sees which cell changed when, and in what order.
class RetypingToolsTest : public FieldFixture {
 protected:
  void Start(int width, int depth, const std::vector<std::string>& rows) {
    Build(width, depth);
    auto& tools = scene.CreateObject("Tools");
    changer = &tools.AddComponent<game::RandomTileChanger>();
    sorter = &tools.AddComponent<game::TileSorter>();
    cycler = &tools.AddComponent<game::TileTypeCycler>();
    swapper = &tools.AddComponent<game::TileTypeSwapper>();
    changer->tileFieldGenerator = sorter->tileFieldGenerator = field;
    swapper->tileField = field;
    field->randomTileChanger = changer;
    field->tileSorter = sorter;
    field->tileTypeCycler = cycler;
    field->tileTypeSwapper = swapper;
    Frames(1);  // the cycler finds the field by itself
    Layout(rows);
    last_ = Types();
  }

  std::vector<std::string> Types() const {
    std::vector<std::string> t;
    for (int x = 0; x < field->GridWidth(); ++x)
      for (int z = 0; z < field->GridDepth(); ++z) t.push_back(TypeAt(x, z));
    return t;
  }
  // The rows as Layout takes them.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int z = 0; z < field->GridDepth(); ++z) {
      std::string row;
      for (int x = 0; x < field->GridWidth(); ++x) row += TypeAt(x, z) == "skull" ? "s" : TypeAt(x, z);
      rows.push_back(row);
    }
    return rows;
  }
  // Cells whose type changed since the last look, each with the frame it was seen on.
  void Look(int frame) {
    std::vector<std::string> now = Types();
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i] != last_[i])
        changes.push_back(
            {TileCell{static_cast<int>(i) / field->GridDepth(), static_cast<int>(i) % field->GridDepth()}, frame});
    last_ = std::move(now);
  }
  void Rebase() { last_ = Types(); }
  void Watch(float seconds) {
    Look(0);
    for (int f = 1; f <= static_cast<int>(seconds * 120.f + 0.5f); ++f) {
      Frames(1);
      Look(f);
    }
  }
  std::vector<TileCell> ChangedCells() const {
    std::vector<TileCell> cells;
    for (const auto& c : changes) cells.push_back(c.cell);
    return cells;
  }
  // Frames between two changes.
  std::vector<int> Gaps() const {
    std::vector<int> gaps;
    for (size_t i = 1; i < changes.size(); ++i) gaps.push_back(changes[i].frame - changes[i - 1].frame);
    return gaps;
  }
  struct Change {
    TileCell cell;
    int frame;
  };
  game::RandomTileChanger* changer = nullptr;
  game::TileSorter* sorter = nullptr;
  game::TileTypeCycler* cycler = nullptr;
  game::TileTypeSwapper* swapper = nullptr;
  std::vector<Change> changes;

 private:
  std::vector<std::string> last_;
};

// ---------------------------------------------------------------------------------------------
// Random change

TEST_F(RetypingToolsTest, RandomChangeTakesOnlyTilesOfOtherTypesAtItsPace) {
  Start(3, 3, {"aab", "aba", "bab"});  // four "b"
  changer->ChangeRandomTiles("a", 10);
  Watch(0.3f);
  // Only the four, the first inside the call, then one every 0.02 s (3 frames at 120 fps).
  EXPECT_EQ(Rows(), (std::vector<std::string>{"aaa", "aaa", "aaa"}));
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0].frame, 0);
  EXPECT_EQ(Gaps(), (std::vector<int>{3, 3, 3}));

  changer->ChangeRandomTiles("b", 0);
  changer->ChangeRandomTiles("", 9);  // refused by every tile
  Watch(0.2f);
  EXPECT_EQ(changes.size(), 4u);
}

TEST_F(RetypingToolsTest, RandomChangeSkipsCellsEmptiedOnTheWay) {
  Start(4, 4, {"bbbb", "bbbb", "bbbb", "bbbb"});
  changer->ChangeRandomTiles("a", 10);
  field->ReturnAllTilesToPool();
  Seconds(0.5f);
  EXPECT_EQ(EmptyCells(), 16);  // and nothing faulted (the fixture looks)
}

// ---------------------------------------------------------------------------------------------
// Sort

TEST_F(RetypingToolsTest, SortLaysTheTypesOutInRunsRowByRowMostFrequentFirst) {
  // a: 3 (seen first), b: 4, c: 2.
  Start(3, 3, {"abc", "aab", "cbb"});
  EXPECT_FALSE(sorter->IsSorted());
  sorter->SortTiles();
  Watch(0.5f);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"bbb", "baa", "acc"}));
  // Row order; only the cells that change take a step.
  EXPECT_EQ(ChangedCells(), (std::vector<TileCell>{{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}));
  EXPECT_EQ(Gaps(), (std::vector<int>(6, 3)));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                           "Tiles sorted and distributed gradually on the field, prioritizing X-axis."));
  EXPECT_TRUE(sorter->IsSorted());
}

TEST_F(RetypingToolsTest, SortOfASortedFieldChangesNothingAndEndsInTheCall) {
  // Equal counts: the type sighted first in row order (z = 0 first) leads.
  Start(2, 2, {"bb", "aa"});
  EXPECT_TRUE(sorter->IsSorted());
  sorter->SortTiles();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Tiles sorted"));
  Watch(0.1f);
  EXPECT_TRUE(changes.empty());
}

TEST_F(RetypingToolsTest, SortAnalysisCountsTilesPerType) {
  Start(3, 2, {"abb", "cbs"});
  EXPECT_EQ(sorter->GetLargestGroupSize(), 3);
  EXPECT_EQ(sorter->GetMostCommonTileType(), "b");
  sorter->LogTileGroupsInfo();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Tile Groups Analysis:"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Type: b, Count: 3"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Type: skull, Count: 1"));
  field->ReturnAllTilesToPool();
  Seconds(0.2f);
  EXPECT_EQ(sorter->GetLargestGroupSize(), 0);
  EXPECT_EQ(sorter->GetMostCommonTileType(), "");
  // A sort started on a full field and run across the clear stays inside its sequence.
  Layout({"abc", "cba"});
  sorter->SortTiles();
  field->ReturnAllTilesToPool();
  Seconds(0.2f);
  field->GenerateField();
  Seconds(0.5f);
  EXPECT_EQ(EmptyCells(), 0);
}

// ---------------------------------------------------------------------------------------------
// Exchange of two types

TEST_F(RetypingToolsTest, ExchangeSwapsTwoTypesOverItsSnapshotInColumnOrder) {
  Start(3, 2, {"abs", "bas"});  // skulls count like colours
  cycler->SwapTileTypes();
  Watch(0.3f);
  const std::vector<std::string> rows = Rows();
  // Whichever two were drawn, their cells changed places and the third type stayed.
  const std::vector<std::vector<std::string>> outcomes = {{"bas", "abs"}, {"sba", "bsa"}, {"asb", "sab"}};
  EXPECT_NE(std::find(outcomes.begin(), outcomes.end(), rows), outcomes.end()) << rows[0] << " / " << rows[1];
  // Column order (x outer, z inner); a step after every snapshot cell.
  const std::vector<TileCell> cells = ChangedCells();
  for (size_t i = 1; i < cells.size(); ++i)
    EXPECT_TRUE(cells[i - 1].x < cells[i].x || (cells[i - 1].x == cells[i].x && cells[i - 1].z < cells[i].z));
  EXPECT_EQ(Gaps(), (std::vector<int>(3, 3)));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Swap completed. 4 tiles were swapped between types"));
}

TEST_F(RetypingToolsTest, ExchangeNeedsTwoTypesAndPassesEmptiedCells) {
  Start(2, 2, {"aa", "aa"});
  cycler->SwapTileTypes();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Not enough unique tile types on the field to swap!"));
  Layout({"ab", "ba"});
  cycler->SwapTileTypes();
  field->ReturnAllTilesToPool();
  Seconds(0.3f);
  EXPECT_EQ(EmptyCells(), 4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Swap completed. 4 tiles"));
}

// ---------------------------------------------------------------------------------------------
// Colour change

TEST_F(RetypingToolsTest, ColourChangeWalksColumnsLiveAtItsInterval) {
  Start(3, 3, {"abc", "cab", "bca"});
  swapper->StartSwapping("a", "c");
  Look(0);
  Frames(13);  // 0.1 s and a frame: the second change
  Look(13);
  // A tile ahead of the walk that becomes "a" meanwhile is changed too.
  ASSERT_TRUE(field->TileAt(2, 0)->SetType("a"));
  Rebase();
  Watch(0.5f);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"cbc", "ccb", "bcc"}));
  EXPECT_EQ(ChangedCells(), (std::vector<TileCell>{{0, 0}, {1, 1}, {2, 0}, {2, 2}}));
  EXPECT_EQ(changes[1].frame, 13);
  EXPECT_FALSE(swapper->IsSwapping());
}

TEST_F(RetypingToolsTest, ColourChangeRunsOneAtATimeAndStopsOnADealOrAClear) {
  Start(3, 3, {"aaa", "aaa", "aaa"});
  swapper->StartSwapping("a", "b");
  swapper->StartSwapping("a", "");  // stops the first; none starts
  EXPECT_FALSE(swapper->IsSwapping());
  Seconds(0.3f);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"baa", "aaa", "aaa"}));

  swapper->StartSwapping("a", "a");  // the same type again, one tile a step
  EXPECT_TRUE(swapper->IsSwapping());
  field->GenerateField();
  EXPECT_FALSE(swapper->IsSwapping());
  Layout({"aaa", "aaa", "aaa"});
  swapper->StartSwapping("a", "c");
  field->ReturnAllTilesToPool();
  EXPECT_FALSE(swapper->IsSwapping());

  swapper->SetSwapInterval(0.f);
  EXPECT_FLOAT_EQ(swapper->swapInterval, 0.01f);
}

TEST_F(RetypingToolsTest, SwapPairIntoTheColourOfTheLockNeedingMostKeys) {
  Start(3, 3, {"abc", "abc", "abc"});
  EXPECT_EQ(swapper->GetSwapTypes(), std::make_pair(std::string(), std::string()));  // no lock

  // One lock type: the source is another palette colour at random.
  TypedLock("b", 9, {0, 0, 5});
  for (int i = 0; i < 20; ++i) {
    auto [from, to] = swapper->GetSwapTypes();
    EXPECT_EQ(to, "b");
    EXPECT_TRUE(from == "a" || from == "c") << from;
  }
  field->availableColorTileTypes = {"b"};
  EXPECT_EQ(swapper->GetSwapTypes(), std::make_pair(std::string(), std::string("b")));
  field->availableColorTileTypes = {"a", "b", "c"};

  // More lock types: the source is the other lock's colour needing the fewest keys, the first in
  // registry order among equals.
  TypedLock("c", 8, {1, 0, 5});
  TypedLock("a", 8, {2, 0, 5});
  EXPECT_EQ(swapper->GetSwapTypes(), std::make_pair(std::string("c"), std::string("b")));
  TypedLock("d", 7, {3, 0, 5});
  EXPECT_EQ(swapper->GetSwapTypes(), std::make_pair(std::string("d"), std::string("b")));

  // The Space key runs the chosen change.
  ASSERT_TRUE(field->TileAt(0, 0)->SetType("d"));
  engine::Input::InjectKey("Space");
  Frames(1);
  EXPECT_TRUE(swapper->IsSwapping());
  EXPECT_EQ(TypeAt(0, 0), "b");
}

}  // namespace

/*
 * Checks two tools that act on a dealt field: one turns a requested number of tiles into a given
 * type, the other removes every tile of a type. Each test lays out known rows, calls a tool
 * directly or through its key, then compares the live grid and the captured log. The rows matter
 * because they fix how many tiles can still change or be removed.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/field/TileAdder.h"
#include "game/field/TileTypeCollector.h"
#include "tests/game/field/FieldFixture.h"

namespace {

class TileAdderTest : public FieldFixture {
 protected:
  // The base set-up must run first, since the tools are then wired by hand to the field and config
  // it provides.
  void SetUp() override {
    FieldFixture::SetUp();
    Build(3, 3);
    auto& tools = scene.CreateObject("Tools");
    adder = &tools.AddComponent<game::TileAdder>();
    adder->tileFieldGenerator = field;
    adder->tileConfig = &config;
    collector = &tools.AddComponent<game::TileTypeCollector>();
    collector->tileFieldGenerator = field;
  }
  // Reads the grid afresh on each call and needs the full type name: "skull", not the "s" used in
  // Layout rows.
  int Count(const std::string& type) const {
    int n = 0;
    for (int x = 0; x < field->GridWidth(); ++x)
      for (int z = 0; z < field->GridDepth(); ++z) n += TypeAt(x, z) == type ? 1 : 0;
    return n;
  }

  game::TileAdder* adder = nullptr;
  game::TileTypeCollector* collector = nullptr;
};

TEST_F(TileAdderTest, ChangesDistinctTilesAndReportsShortfall) {
  // Before any deal there are no candidates, and the call still returns normally.
  adder->ChangeTiles("skull", 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Not enough available positions to change 3 tiles. Changing 0 instead."));
  EXPECT_TRUE(log.Contains("Successfully changed 0 tiles to type: skull"));

  // Seven cells are skulls already, so only "a" and "b" can change: three requested, two done,
  // nine skulls in the end.
  Layout({"sss", "sas", "ssb"});
  adder->ChangeTiles("skull", 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Not enough available positions to change 3 tiles. Changing 2 instead."));
  EXPECT_TRUE(log.Contains("Successfully changed 2 tiles to type: skull"));
  EXPECT_EQ(Count("skull"), 9);

  Layout({"abc", "abc", "abc"});
  for (int n : {0, -2}) adder->ChangeTiles("skull", n);
  EXPECT_EQ(Count("skull"), 0);
  // "a" is a colour on the field, yet the adder finds no configuration for it and logs that twice
  // for two tiles.
  adder->ChangeTiles("a", 2);
  EXPECT_EQ(log.Count("No configuration found for tile type: a"), 2);
  EXPECT_EQ(Count("skull"), 0);
  // Exactly four new skulls also shows that no cell was picked twice, as a repeat would leave
  // fewer.
  adder->ChangeTiles("skull", 4);
  EXPECT_EQ(Count("skull"), 4);
}

TEST_F(TileAdderTest, TestKeyAndTypeListCommand) {
  Layout({"abc", "abc", "abc"});
  engine::Input::InjectKey(game::TileAdder::kTestKey);
  Frames(1);
  EXPECT_TRUE(log.Contains("Changing 5 tiles to type: skull"));
  EXPECT_EQ(Count("skull"), 5);

  // An unlisted type is refused before any tile changes, so the five skulls remain.
  adder->testTileType = "purple";
  engine::Input::InjectKey(game::TileAdder::kTestKey);
  Frames(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Specified tile type 'purple' is not available in the current configuration!"));
  EXPECT_EQ(Count("skull"), 5);

  // The command runs by its label, as the editor calls it.
  const engine::MethodInfo* command = engine::ClassInfoOf<game::TileAdder>().FindMethod("Log Available Tile Types");
  ASSERT_NE(command, nullptr);
  command->invoke(static_cast<engine::Component*>(adder), engine::MethodArg{});
  EXPECT_TRUE(log.Contains("Available Tile Types: a, b, c, d, e, f, skull"));
  adder->tileConfig = nullptr;
  adder->LogAvailableTileTypes();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TileConfig is not set!"));
}

TEST_F(TileAdderTest, CollectorRemovesEveryTileOfTheTypeAsOneGroup) {
  // The three "f" tiles touch only at corners, so one event with a count of 3 shows that removal
  // ignores adjacency.
  Layout({"fab", "bfa", "abf"});
  std::vector<std::pair<int, std::string>> removed;
  field->OnTileGroupRemoved.Subscribe([&](int n, const std::string& t) { removed.emplace_back(n, t); });
  collector->CollectAndRemoveTilesOfType("f");
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0], std::make_pair(3, std::string("f")));
  EXPECT_EQ(Count("f"), 0);
  // The gaps are refilled within the call, and with no new "f", so the second call finds nothing
  // and raises no event.
  EXPECT_EQ(EmptyCells(), 0);
  collector->CollectAndRemoveTilesOfType("f");
  EXPECT_TRUE(log.Contains("No tiles of type f found."));
  EXPECT_EQ(removed.size(), 1u);
}

}  // namespace

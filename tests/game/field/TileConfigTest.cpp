#include <gtest/gtest.h>

#include "app/ClassSetup.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "game/field/TileConfig.h"

namespace {

class TileConfigTest : public ::testing::Test {
 protected:
  TileConfigTest() {
    app::RegisterAllClasses();
    app::PrepareAssets(db);
  }
  engine::LogCapture log;
  engine::AssetDatabase db{TR_TEST_DIR "/game/field/data"};
};

TEST_F(TileConfigTest, LookupsTakeTheFirstMatchOfTheListTheyName) {
  auto& config = db.Load<game::TileConfig>("configs/tiles");
  EXPECT_EQ(config.GetAllTileTypes(true), (std::vector<std::string>{"a", "b", "c", "skull"}));
  EXPECT_EQ(config.GetColorTileTypes(), (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_NE(config.GetConfigForTileType("a", false), nullptr);
  EXPECT_NE(config.GetConfigForTileType("a", false)->LockPrefab, nullptr);
  EXPECT_EQ(config.GetConfigForTileType("skull", false), nullptr);  // only the named list
  EXPECT_EQ(config.GetMeshForTileType("skull"), db.Find("mesh:capsule"));
  EXPECT_EQ(config.GetMeshForTileType("A"), nullptr);  // letter case counts
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Mesh for tile type 'A' not found."));

  game::TileConfig copy = config;
  game::TileConfig::TileTypeConfig twice;
  twice.tileType = "b";
  copy.AddTileTypeConfig(twice, false);  // a second "b", without a mesh
  EXPECT_EQ(copy.GetMeshForTileType("b"), db.Find("mesh:sphere"));
  twice.tileMesh = db.Find("mesh:quad") ? static_cast<engine::Mesh*>(db.Find("mesh:quad")) : nullptr;
  copy.UpdateTileTypeConfig(twice, false);  // replaces only the first "b"
  EXPECT_EQ(copy.GetMeshForTileType("b"), twice.tileMesh);
  copy.RemoveTileTypeConfig("b", false);
  EXPECT_EQ(copy.GetColorTileTypes(), (std::vector<std::string>{"a", "c"}));
}

// A lock visual whose LockColor misses its counter or a half is refused when the catalogue loads.
// The error names the visual's file, where the fault is, and says which catalogue entry uses it.
TEST_F(TileConfigTest, ALockVisualWithoutItsCounterOrHalvesIsRefused) {
  try {
    db.Load<game::TileConfig>("configs/tiles_bad_lock");
    FAIL() << "loaded";
  } catch (const engine::ContentError& e) {
    const std::string what = e.what();
    EXPECT_NE(e.File().find("templates/lock_no_halves.json"), std::string::npos) << what;
    EXPECT_EQ(e.Pointer(), "/root/components/0/fields") << what;
    EXPECT_NE(what.find("has a LockColor without counter, lock_bottom"), std::string::npos) << what;
    EXPECT_NE(what.find("tiles_bad_lock.json:/fields/colorTiles/0/LockPrefab"), std::string::npos) << what;
  }
}

}  // namespace

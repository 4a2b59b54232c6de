/*
 * Loads level catalogues from test data through an asset database and checks both outcomes. A
 * catalogue with enough chapters gives readable names, colours and level templates, while one with
 * too few throws a ContentError, whether it is loaded directly or named by a scene. The fixture
 * registers the game's classes before a test body runs, so they are known by the time its database
 * loads anything.
 */
#include <gtest/gtest.h>

#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentError.h"
#include "engine/content/SceneFile.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "game/GameRegistry.h"
#include "game/progress/LevelConfig.h"

namespace {

using game::LevelConfig;

class LevelConfigTest : public ::testing::Test {
 protected:
  LevelConfigTest() { game::RegisterGameClasses(); }
  engine::AssetDatabase db{TR_TEST_DIR "/game/progress/data"};
};

TEST_F(LevelConfigTest, LoadsChaptersWithTheirLevelsAndColours) {
  auto& config = db.Load<LevelConfig>("configs/six");
  ASSERT_EQ(config.ChapterCount(), 6);
  const LevelConfig::ChapterData& first = config.chapters[0];
  EXPECT_EQ(first.chapterName, "Docks");
  EXPECT_EQ(first.backgroundColor2, engine::Color(1, 0.5f, 0, 1));
  ASSERT_NE(config.GetLevelData(0, 1), nullptr);
  EXPECT_EQ(config.GetLevelData(0, 1)->TrialPrefab->Root().name, "Level_A");
  // Three levels over six chapters leave some chapters empty, and the catalogue is still accepted:
  // the minimum applies to chapters, not to levels.
  EXPECT_EQ(config.GetTotalLevelCount(), 3);
  EXPECT_FALSE(first.isOpen);
}

// Chapter index 5 is where the game goes after the last chapter, so fewer than six are refused.
TEST_F(LevelConfigTest, FewerThanSixChaptersAreRefusedWhenContentLoads) {
  try {
    db.Load("configs/short");
    FAIL() << "a catalogue of three chapters loaded";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.Pointer(), "/fields/chapters");
    EXPECT_NE(std::string(e.what()).find("holds 3 chapters; it needs at least 6"), std::string::npos) << e.what();
  }
  // A refused asset does not stay behind in the database.
  EXPECT_EQ(db.Find("configs/short"), nullptr);
}

TEST_F(LevelConfigTest, ACatalogueWithoutAChapterListIsRefusedWhereTheSceneNamesIt) {
  engine::Scene scene;
  try {
    engine::LoadSceneFile(scene, "scenes/hub", db);
    FAIL() << "a scene with an empty catalogue loaded";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("'configs/nochapters': the level catalogue holds 0 chapters"),
              std::string::npos)
        << e.what();
  }
  // The failed load leaves no half-built objects in the scene.
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

}  // namespace

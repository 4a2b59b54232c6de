/*
 * Loads the demo scene and reads the log to check that a spawned copy's references resolve to
 * objects inside that copy.
 */
#include <gtest/gtest.h>

#include "app/DemoComponents.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneFile.h"
#include "support/EngineFixture.h"

namespace {

class ContentDemoTest : public testing_support::EngineFixture {};

TEST_F(ContentDemoTest, SpawnedCopiesPointIntoThemselves) {
  // Comes before loading, because the scene file names its component classes.
  app::RegisterDemoClasses();
  engine::AssetDatabase db;  // the game's content directory
  engine::LoadSceneFile(scene, "demo/scene", db);
  Frames(1);
  EXPECT_TRUE(log.Contains("Spinner demo turns around Demo/Axle"));
  EXPECT_TRUE(log.Contains("Spinner demo spawned Demo/Wheel"));
  // The spawned copy's own components report one frame after the spawn.
  Frames(1);
  EXPECT_TRUE(log.Contains("Spinner wheel turns around Demo/Wheel/Hub"));
  EXPECT_TRUE(log.Contains("Spinner lamp turns around Demo/Wheel/Lamp/Bulb"));
}

}  // namespace

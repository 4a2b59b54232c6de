/*
 * Checks that a scene still finds its object after a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"

TEST(Smoke, SceneRuns) {
  engine::Scene scene;
  auto& o = scene.CreateObject("a");
  scene.Frame(0.01f);
  EXPECT_EQ(scene.Find("a"), &o);
}

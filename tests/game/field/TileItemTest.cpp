#include <gtest/gtest.h>

#include "tests/game/field/FieldFixture.h"

namespace {

class TileItemTest : public FieldFixture {};

// A dealt tile's visual starts 10 behind it, moves under the visuals' container, holds still for
// 0.3 s, then closes in; the spin swaps the mesh and ends unrotated.
TEST_F(TileItemTest, AVisualGlidesAfterItsDelayAndSpinsOnce) {
  Build(1, 1);
  field->GenerateField();
  game::TileItem* tile = field->TileAt(0, 0);
  ASSERT_NE(tile, nullptr);
  engine::Mesh* mesh = config.GetMeshForTileType(tile->GetCurrentType());
  engine::SceneObject& visual = tile->smoothTile.Require();
  const engine::Vector3 start = visual.transform.Position();
  EXPECT_NEAR(start.z, -10.f, 1e-4f);
  Frames(1);
  EXPECT_EQ(visual.transform.Parent(), &hub->tilesVisualContainer->transform);
  Seconds(0.25f);
  EXPECT_FALSE(tile->itemVisual->moveOn);
  EXPECT_NEAR(visual.transform.Position().z, -10.f, 1e-4f);
  EXPECT_EQ(tile->itemVisual->meshFilter->mesh, mesh);  // swapped at the half turn
  EXPECT_NE(visual.transform.Rotation(), engine::Quaternion::Identity());
  Seconds(0.1f);
  EXPECT_TRUE(tile->itemVisual->moveOn);
  Seconds(1.5f);
  EXPECT_EQ(visual.transform.Rotation(), engine::Quaternion::Identity());
  EXPECT_FALSE(tile->itemVisual->moveOn);
  EXPECT_LT(engine::Vector3::Distance(visual.transform.Position(), tile->GetTransform().Position()), 0.01f);
}

TEST_F(TileItemTest, EmptyAndUnknownTypesAreRefused) {
  Build(1, 1);
  field->GenerateField();
  game::TileItem* tile = field->TileAt(0, 0);
  const std::string dealt = tile->GetCurrentType();
  EXPECT_FALSE(tile->SetType(""));
  EXPECT_FALSE(tile->SetType("B"));  // letter case counts
  EXPECT_EQ(tile->GetCurrentType(), dealt);
  EXPECT_TRUE(tile->SetType("skull"));  // special types are accepted too
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "not found"));
}

}  // namespace

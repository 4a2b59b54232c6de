#include <gtest/gtest.h>

#include "engine/content/Spawn.h"
#include "tests/game/automatch/GridFixture.h"

namespace {

class GridTileTest : public GridFixture {
 protected:
  engine::SceneObject* Get(const std::string& type) {
    return grid->tilePool->GetTile(type, engine::Vector3(1, 2, 3), engine::Quaternion::Identity());
  }
};

// One queue per key, colour keys first: a key in both lists has one queue. Unknown keys are
// refused both ways; a tile returned under one is destroyed rather than kept.
TEST_F(GridTileTest, ThePoolKeepsOneQueueAKeyAndRefusesUnknownKeys) {
  config.specialTiles.push_back(config.colorTiles[0]);  // "a" also special
  Build();
  EXPECT_EQ(grid->tilePool->pools.size(), 7u);
  EXPECT_EQ(Get("nothing"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TilePool: Unknown tile type 'nothing'"));

  engine::SceneObject* tile = Get("a");
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(tile->ActiveSelf());
  EXPECT_EQ(tile->transform.Position(), engine::Vector3(1, 2, 3));
  grid->tilePool->ReturnTile(tile, "nothing");
  Frames(1);
  EXPECT_EQ(grid->tilePool->QueuedCount(), 0);
  EXPECT_EQ(scene.Find("Key_a"), nullptr);
}

// Fault mended: a tile returned twice is queued once, so it is never handed to two cells.
// A returned tile keeps its parent and pose and comes back first; destroyed queued tiles are
// passed over for a new copy.
TEST_F(GridTileTest, ATileReturnedTwiceIsQueuedOnceAndDestroyedOnesArePassedOver) {
  Build();
  engine::SceneObject* first = Get("b");
  first->transform.SetParent(&grid->tileContainer->transform, true);
  grid->tilePool->ReturnTile(first, "b");
  grid->tilePool->ReturnTile(first, "b");
  EXPECT_EQ(grid->tilePool->QueuedCount(), 1);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(first->transform.Parent(), &grid->tileContainer->transform);
  EXPECT_EQ(Get("b"), first);
  EXPECT_NE(Get("b"), first);

  grid->tilePool->ReturnTile(first, "b");
  scene.Destroy(*first);
  Frames(1);
  engine::SceneObject* fresh = Get("b");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(grid->tilePool->QueuedCount(), 0);
}

// While the grid resets, tiles are handed out inactive, pooled or new.
TEST_F(GridTileTest, TilesHandedOutDuringAResetStayInactive) {
  Build();
  engine::SceneObject* pooled = Get("c");
  grid->tilePool->ReturnTile(pooled, "c");
  grid->isResetting = true;
  EXPECT_FALSE(Get("c")->ActiveSelf());
  EXPECT_FALSE(Get("c")->ActiveSelf());
}

// A new slide drops the running one without its end and lasts a full 0.5 s from where the tile
// stands; the tile is still only after it.
TEST_F(GridTileTest, ASlideRestartsFromWhereTheTileStands) {
  Build();
  game::AutoTile* tile = Put(0, 0, "a");
  int completed = 0;
  tile->MoveToPlaceLocal({0, 0, 4}, engine::Ease::Linear);
  tile->currentMoveTween.OnComplete([&] { ++completed; });
  Seconds(0.25f);
  const float halfway = tile->GetTransform().localPosition.z;
  EXPECT_NEAR(halfway, 2.f, 0.1f);
  tile->MoveToPlaceLocal({0, 0, 0}, engine::Ease::Linear);
  Seconds(0.45f);
  EXPECT_TRUE(tile->isMoving);
  Seconds(0.1f);
  EXPECT_FALSE(tile->isMoving);
  EXPECT_EQ(completed, 0);
  EXPECT_NEAR(tile->GetTransform().localPosition.z, 0.f, 1e-4f);
}

// Fault mended: a tile returned while it slides stops there, so a tile handed out again neither
// drifts to its old target nor refuses presses as still sliding.
TEST_F(GridTileTest, AReturnedTileStopsItsSlide) {
  Build();
  game::AutoTile* tile = Put(0, 0, "a");
  tile->MoveToPlaceLocal({0, 0, 4}, engine::Ease::Linear);
  Seconds(0.1f);
  grid->tilePool->ReturnTile(&tile->Owner(), "a");
  EXPECT_FALSE(tile->isMoving);
  EXPECT_EQ(grid->TileAt(0, 0), nullptr);
  game::AutoTile* again = Put(2, 2, "a");
  ASSERT_EQ(again, tile);
  Seconds(0.6f);
  EXPECT_EQ(tile->GetTransform().localPosition, grid->CellLocalPosition(2, 2));
}

// A slide running when a clear starts returns its tile at the tween's next update, still.
TEST_F(GridTileTest, ASlideSeeingAClearReturnsItsTile) {
  Build();
  game::AutoTile* tile = Put(1, 1, "d");
  tile->MoveToPlaceLocal({1, 0, 3}, engine::Ease::OutBack);
  Frames(2);
  grid->ClearGrid();
  Frames(1);
  EXPECT_FALSE(tile->isMoving);
  EXPECT_TRUE(grid->tilePool->IsQueued(tile->Owner()));
  EXPECT_EQ(grid->TileAt(1, 1), nullptr);
  Seconds(0.6f);
  EXPECT_EQ(grid->tilePool->QueuedCount(), 1);
}

// Presses on a sliding tile, over UI, or on a copy no grid has initialised do nothing; the same
// key set again does not warn again.
TEST_F(GridTileTest, PressesThatDoNotReachTheGrid) {
  config.colorTiles[5].tileMesh = nullptr;  // "f" has no mesh
  Build();
  BuildGrid();
  Layout({"aaaaa", "bbbbb", "ccccc", "ddddd", "eeeee"});
  game::AutoTile* tile = grid->AutoTileAt(2, 2);
  tile->MoveToPlaceLocal(grid->CellLocalPosition(2, 2), engine::Ease::Linear);
  Press(2, 2);
  EXPECT_TRUE(engine::Haptics::Recorded().empty());
  EXPECT_EQ(Row(2), "ccccc");
  Seconds(0.6f);

  engine::SceneObject& cover = testing_support::GameSceneEnvironment::CoverWithUi(scene, *canvas);
  Press(2, 2);
  EXPECT_TRUE(engine::Haptics::Recorded().empty());
  EXPECT_EQ(Row(2), "ccccc");
  scene.Destroy(cover);
  Frames(1);

  engine::SceneObject& stray = engine::Spawn(*keyTemplates["a"]);
  stray.GetComponent<game::AutoTile>()->OnPointerPress();
  EXPECT_TRUE(engine::Haptics::Recorded().empty());
  scene.Destroy(stray);

  const int warnings = log.Count("No mesh found for tile type: f");
  game::AutoTile* f = Put(4, 4, "f");
  EXPECT_EQ(log.Count("No mesh found for tile type: f"), warnings + 1);
  f->SetTileType("f");
  EXPECT_EQ(log.Count("No mesh found for tile type: f"), warnings + 1);
}

}  // namespace

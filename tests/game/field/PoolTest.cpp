/*
 * Checks the order in which two pools reuse their objects. The tile pool has a fixed size and
 * works as a stack, while the fly-tile pool takes from the front of its free list and gets each
 * tile back at the end when its fall is over. The fly-tile tests watch this through the free list
 * and the tiles' positions as frames run.
 */
#include <gtest/gtest.h>

#include "game/field/ObjectPool.h"
#include "tests/game/field/FieldFixture.h"

namespace {

class PoolTest : public FieldFixture {};

TEST_F(PoolTest, TheTilePoolHandsOutTheLastReturnedFirst) {
  Build();
  game::ObjectPool<game::TileItem> pool(*tileTemplate, 3, nullptr);
  game::TileItem* a = pool.Get();
  game::TileItem* b = pool.Get();
  game::TileItem* c = pool.Get();
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(c->Owner().ActiveSelf());
  // All three are out, and this pool refuses with null and a warning instead of growing.
  EXPECT_EQ(pool.Get(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Попытка получить объект из полностью активного пула. Это не должно происходить при "
                           "правильном размере пула."));
  pool.Return(a);
  pool.Return(c);
  EXPECT_FALSE(a->Owner().ActiveSelf());
  pool.Return(c);  // idle already
  pool.Return(nullptr);
  // The repeated c and the null are each refused. Had c been listed twice, the two Gets below
  // would both return it.
  EXPECT_EQ(log.Count("Попытка вернуть объект, которого нет в активном пуле."), 2);
  EXPECT_EQ(pool.ActiveCount(), 1);
  EXPECT_EQ(pool.Get(), c);
  EXPECT_EQ(pool.Get(), a);
  EXPECT_EQ(pool.ActiveCount(), 3);
}

TEST_F(PoolTest, FlyTilesComeBackInTheOrderTheyLand) {
  Build();
  ASSERT_EQ(flyPool->FreeTiles().size(), 20u);
  const game::FlyTile* firstFree = flyPool->FreeTiles().front().Get();
  flyPool->CreateFallingTiles({{0, 5, 0}, {1, 5, 0}}, "a");
  EXPECT_EQ(flyPool->FreeTiles().size(), 18u);
  EXPECT_TRUE(firstFree->Owner().ActiveSelf());
  EXPECT_EQ(firstFree->GetTransform().Position(), engine::Vector3(0, 5, 0));
  Seconds(0.5f);
  ASSERT_EQ(flyPool->FreeTiles().size(), 20u);
  // Eighteen tiles never left the list, so the first to land takes index 18 and the second 19.
  EXPECT_EQ(flyPool->FreeTiles()[18].Get(), firstFree);  // it landed first
  // It vanishes where its last frame left it, just short of 2 below its start.
  EXPECT_NEAR(firstFree->GetTransform().Position().y, 3.f, 0.1f);
  flyPool->CreateFallingTiles({}, "a");  // nothing to place
  EXPECT_EQ(flyPool->FreeTiles().size(), 20u);
}

// A batch reads the places at once: the caller may reuse its list for the next batch in the same frame.
TEST_F(PoolTest, ABatchKeepsItsPlacesWhenTheCallerReusesItsList) {
  Build();
  const game::FlyTile* first = flyPool->FreeTiles()[0].Get();
  const game::FlyTile* third = flyPool->FreeTiles()[2].Get();
  std::vector<engine::Vector3> cells{{0, 5, 0}, {1, 5, 0}};
  flyPool->CreateFallingTiles(cells, "a");
  // If the pool had kept a reference to the list, the first tile would now be sent to x = 7.
  cells.assign({{7, 5, 0}});
  flyPool->CreateFallingTiles(cells, "a");
  cells.clear();
  // 20 - 2 - 1: the second batch takes the third free tile.
  EXPECT_EQ(flyPool->FreeTiles().size(), 17u);
  EXPECT_EQ(first->GetTransform().Position(), engine::Vector3(0, 5, 0));
  EXPECT_EQ(third->GetTransform().Position(), engine::Vector3(7, 5, 0));
  Seconds(0.5f);
  EXPECT_EQ(flyPool->FreeTiles().size(), 20u);
}

}  // namespace

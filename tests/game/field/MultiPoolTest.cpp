#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "game/field/MultiPool.h"
#include "game/field/PoolObject.h"
#include "support/EngineFixture.h"

namespace {

class MultiPoolTest : public testing_support::EngineFixture {
 protected:
  // One pool set on a scene object, made inside a build so that its list is in place when it is
  // created.
  game::MultiPool& Make(std::vector<game::MultiPool::Pool> pools) {
    if (!effect_) {
      effect_ = std::make_unique<engine::Template>(prototypes.CreateObject("Explosion"));
      effect_->id = "templates/explosion";
    }
    for (auto& p : pools)
      if (!p.prefab) p.prefab = effect_.get();
    scene.BeginBuild();
    auto& pool = scene.CreateObject("Effects").AddComponent<game::MultiPool>();
    pool.pools = std::move(pools);
    scene.EndBuild();
    return pool;
  }
  static game::MultiPool::Pool Entry(const char* name, int size) {
    game::MultiPool::Pool p;
    p.name = name;
    p.maxSize = size;
    return p;
  }
  static size_t Free(game::MultiPool& m, const char* name) { return m.poolDictionary.at(name)->inactiveObjects.size(); }

  engine::Scene prototypes{false};
  std::unique_ptr<engine::Template> effect_;
};

// The first free object goes first and a returned one joins the end of the list; once all are
// out the pool grows by one per request, and every object comes back into the list once.
TEST_F(MultiPoolTest, HandsOutFirstFreeGrowsWhenEmptyAndListsEachReturnOnce) {
  game::MultiPool& m = Make({Entry("explode_tile", 3)});
  ASSERT_EQ(game::MultiPool::Instance.Get(), &m);
  EXPECT_EQ(Free(m, "explode_tile"), 3u);
  const auto made = m.poolDictionary.at("explode_tile")->inactiveObjects;

  std::vector<engine::SceneObject*> out;
  for (int i = 0; i < 5; ++i) out.push_back(m.ActivateFromPool("explode_tile", {float(i), 0, 0}, engine::Quaternion::Identity()));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], &made[i]->Owner()) << i;
  for (auto* o : out) {
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->ActiveInHierarchy());
    EXPECT_EQ(o->transform.Parent(), nullptr);
  }
  EXPECT_FLOAT_EQ(out[4]->transform.Position().x, 4.f);
  EXPECT_NE(out[3], out[4]);
  EXPECT_EQ(Free(m, "explode_tile"), 0u);

  // Returned second, then first: handed out in the order they came back.
  out[1]->GetComponent<game::PoolObject>()->ReturnToPool();
  out[1]->GetComponent<game::PoolObject>()->ReturnToPool();
  out[0]->GetComponent<game::PoolObject>()->ReturnToPool();
  EXPECT_EQ(Free(m, "explode_tile"), 2u);
  EXPECT_FALSE(out[1]->ActiveSelf());
  EXPECT_EQ(out[1]->transform.Parent()->Owner().name, "explode_tileContainer");
  EXPECT_EQ(m.ActivateFromPool("explode_tile", {}, engine::Quaternion::Identity()), out[1]);
  EXPECT_EQ(m.ActivateFromPool("explode_tile", {}, engine::Quaternion::Identity()), out[0]);

  for (auto* o : out) o->GetComponent<game::PoolObject>()->ReturnToPool();
  EXPECT_EQ(Free(m, "explode_tile"), 5u);
}

TEST_F(MultiPoolTest, RefusesUnknownEmptyAndDuplicatePools) {
  game::MultiPool& m = Make({Entry("", 1), Entry("sparks", 0), Entry("smoke", 2), Entry("smoke", 4)});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Pool name cannot be empty for prefab Explosion"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Duplicate pool name: smoke. Skipping this pool."));
  EXPECT_EQ(m.poolDictionary.size(), 2u);
  EXPECT_EQ(Free(m, "smoke"), 2u);  // the first entry of that name

  EXPECT_EQ(Free(m, "sparks"), 0u);
  EXPECT_EQ(m.ActivateFromPool("sparks", {}, engine::Quaternion::Identity()), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Cannot activate object. Pool 'sparks' is at maximum capacity."));
  EXPECT_EQ(m.ActivateFromPool("explode_tile", {}, engine::Quaternion::Identity()), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Pool with name 'explode_tile' doesn't exist."));

  // A second set removes itself; the first stays the one in use.
  Make({Entry("other", 1)});
  scene.FlushDestroyed();
  EXPECT_EQ(game::MultiPool::Instance.Get(), &m);
}

}  // namespace

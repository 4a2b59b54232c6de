#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "engine/content/Template.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"
#include "game/economy/CoinDrop.h"
#include "game/economy/Coins.h"
#include "tests/game/field/FieldFixture.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// The field's scene (its camera 20 above (2, 0, 2) looking straight down) with a burst over a pool
// of rigid-body coins and a counter in the middle of the screen, 15 in front of the camera. A
// flight ends where the camera sees the counter, at the coin's own distance from the camera. The
// fixture's own burst, which has no coins, is switched off.
class CoinDropTest : public FieldFixture {
 protected:
  void BuildDrop(int poolSize) {
    Build();
    game::Coins::Instance->coinDrop->SetEnabled(false);
    auto& coin = prototypes.CreateObject("Coin");
    coin.AddComponent<engine::RigidBody>();
    coinTemplate = std::make_unique<engine::Template>(coin);
    scene.BeginBuild();
    auto& counterObject = scene.CreateObject("Counter", &canvas->GetTransform());
    auto& counter = counterObject.AddComponent<engine::UiRect>();
    counterObject.transform.SetLocalPosition({0.f, 0.f, 15.f});
    drop = &scene.CreateObject("Drop").AddComponent<game::CoinDrop>();
    drop->coinPrefab = coinTemplate.get();
    drop->poolSize = poolSize;
    drop->collectionCurve = engine::Curve::Linear();
    drop->uiCollectionPoint = &counter;
    scene.EndBuild();
    Frames(1);
  }
  static int Balance() { return game::Coins::Instance->TargetCoins(); }
  std::vector<SceneObject*> Pooled() const {
    std::vector<SceneObject*> out;
    for (const auto& c : drop->coinPool) out.push_back(c.Get());
    return out;
  }

  // Screen point and depth of a coin as the camera sees it.
  static Vector3 Seen(const SceneObject& coin) { return engine::Camera::Main()->WorldToScreenPoint(coin.transform.Position()); }
  static engine::Vector2 Counter() {
    return {static_cast<float>(engine::Screen::Width()) / 2.f, static_cast<float>(engine::Screen::Height()) / 2.f};
  }
  std::unique_ptr<engine::Template> coinTemplate;
  game::CoinDrop* drop = nullptr;
};

// Key D: 5 coins credited at once, launched from (1, 1, 1) 0.05 s apart, flown 1.25 s after the
// key 0.1 s apart, each back in the pool 0.5 s after its flight began, on the counter as the
// camera sees it and never nearer the camera than where its flight began.
TEST_F(CoinDropTest, KeyDCreditsAtOnceAndEveryCoinFliesToTheCounterAndBackIntoThePool) {
  BuildDrop(10);
  ASSERT_EQ(drop->coinPool.size(), 10u);
  EXPECT_EQ(drop->coinPoolContainer->name, "coinPoolContainer");
  const int before = Balance();
  engine::Input::InjectKey("D");
  Frames(1);
  const double t0 = engine::Time::timeAsDouble;
  EXPECT_EQ(Balance(), before + 5);
  ASSERT_EQ(drop->activeCoins.size(), 1u);
  EXPECT_LT(Vector3::Distance(drop->activeCoins[0]->transform.Position(), {1.f, 1.f, 1.f}), 0.1f);
  EXPECT_EQ(drop->activeCoins[0]->transform.localScale, Vector3::One() * 1.5f);

  std::vector<double> launches{0.0}, returns;
  std::set<SceneObject*> flown{drop->activeCoins[0].Get()};
  std::vector<Vector3> spread;
  std::map<uint64_t, float> startDepth;  // by flight
  std::map<SceneObject*, Vector3> lastSeen;
  for (int f = 0; f < 300; ++f) {
    const size_t pooled = drop->coinPool.size();
    Frames(1);
    const double t = engine::Time::timeAsDouble - t0;
    for (const game::CoinDrop::Flight& flight : drop->Flights()) {
      const Vector3 seen = Seen(*flight.coin);
      auto [it, first] = startDepth.emplace(flight.id, seen.z);
      EXPECT_GE(seen.z, it->second - 1e-3f) << "flight " << flight.id;
      lastSeen[flight.coin.Get()] = seen;
    }
    if (drop->coinPool.size() < pooled) {
      launches.push_back(t);
      flown.insert(drop->activeCoins.back().Get());
    }
    if (drop->coinPool.size() > pooled) returns.push_back(t);
    if (f == 119)  // 1 s in: thrown apart, not yet collected
      for (const auto& c : drop->activeCoins) spread.push_back(c->transform.Position());
  }
  const double launchAt[] = {0.0, 0.05, 0.1, 0.15, 0.2};
  const double returnAt[] = {1.75, 1.85, 1.95, 2.05, 2.15};
  ASSERT_EQ(launches.size(), 5u);
  ASSERT_EQ(returns.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(launches[i], launchAt[i], 1.5 / 120) << i;
    EXPECT_NEAR(returns[i], returnAt[i], 1.5 / 120) << i;
  }
  ASSERT_EQ(spread.size(), 5u);
  for (size_t i = 1; i < spread.size(); ++i) EXPECT_GT(Vector3::Distance(spread[i], spread[0]), 1e-3f);

  EXPECT_TRUE(drop->activeCoins.empty());
  EXPECT_EQ(drop->coinPool.size(), 10u);
  ASSERT_EQ(flown.size(), 5u);
  for (SceneObject* c : Pooled()) {
    EXPECT_FALSE(c->ActiveSelf());
    if (flown.count(c)) {
      ASSERT_TRUE(lastSeen.count(c));
      EXPECT_LT((engine::Vector2{lastSeen[c].x, lastSeen[c].y} - Counter()).Magnitude(), 1.f);
    }
  }
  EXPECT_EQ(game::Coins::Instance->currentCoins, before + 5);  // the label has counted up
}

// Two overlapping bursts over a pool of 12: both credit in full, the second shows only what is
// left and warns once, each collection flies the other's coins too (a coin then has two flights),
// and every coin comes back exactly once.
TEST_F(CoinDropTest, OverlappingBurstsShareThePoolAndReturnEveryCoinOnce) {
  BuildDrop(12);
  const int before = Balance();
  drop->DropCoins(8, {0.f, 1.f, 0.f});
  Seconds(0.5f);
  drop->DropCoins(8, {3.f, 1.f, 3.f});
  EXPECT_EQ(Balance(), before + 16);
  Seconds(0.5f);
  EXPECT_EQ(drop->activeCoins.size(), 12u);
  EXPECT_TRUE(drop->coinPool.empty());
  EXPECT_EQ(log.Count("Coin pool is empty. Consider increasing pool size."), 1);

  Seconds(4.f);
  EXPECT_TRUE(drop->activeCoins.empty());
  const std::vector<SceneObject*> pooled = Pooled();
  EXPECT_EQ(pooled.size(), 12u);
  EXPECT_EQ(std::set<SceneObject*>(pooled.begin(), pooled.end()).size(), 12u);
  for (SceneObject* c : pooled) EXPECT_FALSE(c->ActiveSelf());
  nlohmann::json dump;
  drop->DumpState(dump);
  EXPECT_EQ(dump["activeCoins"].size(), 0u);
  EXPECT_EQ(dump["pooledCoins"], 12);
}

}  // namespace

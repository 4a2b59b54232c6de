/*
 * Each of 60 rounds draws a difficulty and a step-back amount, builds a water, a gas and a
 * conveyor room as templates, overwrites their public fields and only then places the copies side
 * by side in one level. Twelve steps of clicks, occasional step-backs and time follow, after which
 * the whole level is walked for positions that are not finite. Every random choice comes from one
 * generator, so adding or removing a single draw changes all the rooms after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "game/rescue/RoomFixture.h"

namespace {

// Room content with numbers no designer meant: every room kind built again and again with each
// number drawn from the edges (negative, zero, huge, not a number), then clicked, turned back and
// left to run. Nothing may crash, hang, divide by zero into the scene or place anything at a
// position that is no number (the sanitizer build catches undefined behaviour on the way).
class RoomContentFuzzTest : public RoomFixture {
 protected:
  // Three of the fourteen values are not finite; the ordinary ones let a bad number also meet
  // otherwise usable settings.
  float AnyFloat() {
    static const float values[] = {-1e9f, -3.f, -0.5f, 0.f, 1e-7f, 0.5f, 1.f, 2.f, 7.f, 100.f, 1e9f,
                                   std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity()};
    return values[Pick(std::size(values))];
  }
  int AnyInt() {
    static const int values[] = {std::numeric_limits<int>::min(), -1000, -1, 0, 1, 2, 3, 10, 1000,
                                 std::numeric_limits<int>::max()};
    return values[Pick(std::size(values))];
  }
  // The distribution includes both ends, so Pick(4) gives 0 to 3. n must be at least 1, because 0
  // - 1 wraps round to the largest size_t.
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  // Depth-first over the level, no deeper than a room's objects go.
  void ExpectFinite(const engine::Transform& t, int depth = 0) {
    // Local positions are checked, so a failure names the object that holds the bad number and not
    // each child below it.
    const engine::Vector3 p = t.localPosition;
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << t.Owner().Path();
    if (depth < 12)
      for (int i = 0; i < t.ChildCount(); ++i) ExpectFinite(*t.GetChild(i), depth + 1);
  }

  // The fixed seed lets a failing round come back on the next run with the same build.
  std::mt19937 random_{20261227};
};

TEST_F(RoomContentFuzzTest, RoomsSurviveNumbersAtTheEdges) {
  humans->Initialize(10, 1000000);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    SetDifficulty(AnyInt());
    hub->timerStapBack = AnyInt();

    engine::Template& boxes = WaterBoxTemplate(1 + static_cast<int>(Pick(3)), AnyFloat(), {AnyFloat(), AnyFloat()});
    boxes.Root().GetComponent<game::WaterBox>()->delayBeforeMoving = AnyFloat();
    engine::Template& chairs = ChairTemplate(AnyInt(), AnyInt());
    chairs.Root().GetComponent<game::Chair>()->delayBeforeMoving = AnyFloat();
    // The number of spawn points runs from 0 to 3, so some rooms have nowhere to put an object.
    engine::Template& room = WaterRoomTemplate(Pick(2) ? boxes : chairs, static_cast<int>(Pick(4)));
    auto& water = *room.Root().GetComponent<game::WaterRoom>();
    water.numberOfObjectsToSpawn = AnyInt();
    water.minObjectsOnScene = AnyInt();
    water.checkInterval = AnyFloat();

    engine::Template& gas = GasRoomTemplate(static_cast<int>(Pick(3)), AnyFloat(), AnyInt());
    auto& spline = *gas.Root().GetComponent<game::TimeRoomSpline>();
    spline.initialTime = AnyFloat();
    // Minimum and maximum are drawn independently, so a range can be reversed, such as 1000 to -1.
    spline.minTimerFillAmount = AnyInt();
    spline.maxTimerFillAmount = AnyInt();
    spline.minMoveSpeed = AnyFloat();
    spline.maxMoveSpeed = AnyFloat();

    // One draw in four, on average, leaves the belt without its tile config.
    engine::Template& belt = ConveyorTemplate(AnyFloat(), Pick(4) != 0);
    auto& conveyor = *belt.Root().GetComponent<game::UpdatedSplineObjectSpawner>();
    conveyor.moveDuration = AnyFloat();
    conveyor.minMoveDistance = AnyFloat();
    conveyor.maxMoveDistance = AnyFloat();
    conveyor.minSpawnInterval = AnyFloat();
    conveyor.maxSpawnInterval = AnyFloat();
    conveyor.textureOffsetMultiplier = AnyFloat();
    conveyor.initialSpawnDuration = AnyFloat();

    // Refs turn null once their object is destroyed, so the step-backs and the clean-up below can
    // test whether a room is still there.
    engine::Ref<engine::SceneObject> placed[] = {engine::Ref<engine::SceneObject>(Place(room)),
                                                 engine::Ref<engine::SceneObject>(Place(gas)),
                                                 engine::Ref<engine::SceneObject>(Place(belt))};
    for (int step = 0; step < 12; ++step) {
      Click(static_cast<int>(Pick(4)));
      if (Pick(3) == 0) {
        if (auto* r = placed[0] ? placed[0]->GetComponent<game::WaterRoom>() : nullptr) r->StepBack();
        if (auto* r = placed[1] ? placed[1]->GetComponent<game::TimeRoomSpline>() : nullptr) r->StepBack();
        if (auto* r = placed[2] ? placed[2]->GetComponent<game::UpdatedSplineObjectSpawner>() : nullptr) r->StepBack();
      }
      // Twelve steps of 0.25 make three seconds a round.
      Seconds(0.25f);
    }
    ExpectFinite(Level().transform);
    for (auto& p : placed)
      if (engine::SceneObject* o = p.Get()) scene.Destroy(*o);
    // This frame lets the destroyed rooms go before the next round places its own.
    Frames(1);
  }
  hub->timerStapBack = 2;
}

}  // namespace

#include "game/rescue/UpdatedSplineObjectSpawner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "game/rescue/RoomFixture.h"

namespace {

// A straight belt from x = 0 to x = 10 (10 units unless a test says otherwise) carrying figures.
class UpdatedSplineObjectSpawnerTest : public RoomFixture {
 protected:
  game::UpdatedSplineObjectSpawner& PlaceBelt(engine::Template& t) {
    game::UpdatedSplineObjectSpawner& belt = *Place(t).GetComponent<game::UpdatedSplineObjectSpawner>();
    Frames(1);
    return belt;
  }
  static game::UpdatedSplineObjectSpawner& Of(engine::Template& t) {
    return *t.Root().GetComponent<game::UpdatedSplineObjectSpawner>();
  }
  static std::vector<float> Progress(const game::UpdatedSplineObjectSpawner& belt) {
    std::vector<float> out;
    for (const auto& m : belt.movingObjects) out.push_back(m.progress);
    return out;
  }
  static float Offset(game::UpdatedSplineObjectSpawner& belt) {
    return belt.meshRenderer->DrawnMaterial(0)->mainTextureOffset.y;
  }
  // Clicks, each followed by the push's 0.5 s and a frame.
  void Pushes(int n) {
    for (int i = 0; i < n; ++i) {
      Click();
      Seconds(0.55f);
    }
  }
  static void ExpectProgress(const game::UpdatedSplineObjectSpawner& belt, const std::vector<float>& expected) {
    const std::vector<float> actual = Progress(belt);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "object " << i;
  }
};

// The push and the entry spacing follow the difficulty; the first three objects spread out over
// 1 s to 0, 3 and 6 units along, scrolling the belt with them.
TEST_F(UpdatedSplineObjectSpawnerTest, TheFirstObjectsSpreadOutAlongTheBelt) {
  game::UpdatedSplineObjectSpawner& belt = PlaceBelt(ConveyorTemplate());
  EXPECT_TRUE(belt.isInitialized);
  EXPECT_FLOAT_EQ(belt.splineLength, 10.f);
  EXPECT_FLOAT_EQ(belt.moveDistance, 0.5f);
  EXPECT_FLOAT_EQ(belt.spawnInterval, 3.f);
  EXPECT_TRUE(log.Contains("UpdatedSplineObjectSpawner initialized successfully."));
  EXPECT_TRUE(log.Contains("Difficulty settings applied: moveDistance=0.5, spawnInterval=3"));
  EXPECT_TRUE(log.Contains("Total objects spawned: 3"));
  EXPECT_TRUE(belt.IsSpreading());
  Seconds(0.5f);
  EXPECT_NEAR(belt.movingObjects[2].progress, 0.3f, 0.01f);
  EXPECT_NEAR(Offset(belt), 0.45f, 0.01f);
  Seconds(0.6f);
  EXPECT_FALSE(belt.IsSpreading());
  ExpectProgress(belt, {0.f, 0.3f, 0.6f});
  EXPECT_NEAR(belt.movingObjects[2].gameObject->transform.Position().x, 6.f, 1e-4f);
  EXPECT_FLOAT_EQ(Offset(belt), 0.9f);
  EXPECT_TRUE(log.Contains("Final object count after smooth move: 3"));
  // Turned along the belt.
  EXPECT_NEAR(belt.movingObjects[1].gameObject->transform.Forward().x, 1.f, 1e-4f);

  SetDifficulty(49);
  game::UpdatedSplineObjectSpawner& hard = PlaceBelt(ConveyorTemplate());
  EXPECT_FLOAT_EQ(hard.moveDistance, 2.f);
  EXPECT_FLOAT_EQ(hard.spawnInterval, 0.5f);
}

TEST_F(UpdatedSplineObjectSpawnerTest, ABeltTooShortTakesFewerObjects) {
  game::UpdatedSplineObjectSpawner& belt = PlaceBelt(ConveyorTemplate(5.f));
  EXPECT_EQ(belt.movingObjects.size(), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Cannot spawn all 3 objects. Spline too short."));
}

// A click pushes everything by moveDistance over 0.5 s; a new object enters at the end of every
// sixth push at the easiest difficulty (push 0.5, spacing 3), at the end of every push at the
// hardest (push 2, spacing 0.5: one object, not four).
TEST_F(UpdatedSplineObjectSpawnerTest, PushesMoveTheBeltAndLetObjectsIn) {
  game::UpdatedSplineObjectSpawner& belt = PlaceBelt(ConveyorTemplate(20.f));
  Seconds(1.1f);
  ExpectProgress(belt, {0.f, 0.15f, 0.3f});
  const float offset = Offset(belt);
  Click();
  ExpectProgress(belt, {0.025f, 0.175f, 0.325f});  // committed at once
  EXPECT_LT(belt.movingObjects[2].gameObject->transform.Position().x, 6.5f);
  Seconds(0.25f);
  const float halfway = belt.movingObjects[2].gameObject->transform.Position().x;
  EXPECT_GT(halfway, 6.f);
  EXPECT_LT(halfway, 6.5f);
  Seconds(0.3f);
  EXPECT_NEAR(belt.movingObjects[2].gameObject->transform.Position().x, 6.5f, 1e-4f);
  EXPECT_NEAR(Offset(belt), offset + 0.025f, 1e-5f);
  EXPECT_FLOAT_EQ(belt.distanceSinceLastSpawn, 0.5f);
  Pushes(4);
  EXPECT_EQ(belt.movingObjects.size(), 3u);
  Pushes(1);
  ASSERT_EQ(belt.movingObjects.size(), 4u);
  EXPECT_FLOAT_EQ(belt.movingObjects[3].progress, 0.f);
  EXPECT_FLOAT_EQ(belt.distanceSinceLastSpawn, 0.f);

  SetDifficulty(49);
  game::UpdatedSplineObjectSpawner& hard = PlaceBelt(ConveyorTemplate(20.f));
  Seconds(1.1f);
  Pushes(1);
  EXPECT_EQ(hard.movingObjects.size(), 4u);
  EXPECT_FLOAT_EQ(hard.distanceSinceLastSpawn, 0.f);
  Pushes(1);
  EXPECT_EQ(hard.movingObjects.size(), 5u);
}

// Two clicks 0.2 s apart: the second push starts from what the first committed.
TEST_F(UpdatedSplineObjectSpawnerTest, OverlappingPushesAddUp) {
  game::UpdatedSplineObjectSpawner& belt = PlaceBelt(ConveyorTemplate());
  Seconds(1.1f);
  Click();
  Seconds(0.2f);
  Click();
  EXPECT_EQ(belt.RunningPushes(), 2);
  Seconds(0.6f);
  ExpectProgress(belt, {0.1f, 0.4f, 0.7f});
  EXPECT_NEAR(belt.movingObjects[1].gameObject->transform.Position().x, 4.f, 1e-4f);
}

// Off the end, or pushed back behind the start: removed, and nothing is counted; an object that
// stands at the start stays.
TEST_F(UpdatedSplineObjectSpawnerTest, ObjectsLeaveAtBothEndsUncounted) {
  humans->Initialize(3, 3);
  game::UpdatedSplineObjectSpawner& belt = PlaceBelt(ConveyorTemplate(6.5f));
  Seconds(1.1f);
  ExpectProgress(belt, {0.f, 3.f / 6.5f, 6.f / 6.5f});
  Pushes(1);  // 6.5 / 6.5: the last one is at the end
  ASSERT_EQ(belt.movingObjects.size(), 2u);
  EXPECT_EQ(humans->deadHumans + humans->savedHumans, 0);
  // With 3 to save and 2 on the belt, the next one enters once 3 units went by, or at once if the
  // belt were empty.
  belt.StepBack();  // -1: the first one goes behind the start
  Seconds(0.55f);
  ASSERT_EQ(belt.movingObjects.size(), 1u);
  EXPECT_NEAR(belt.movingObjects[0].progress, 2.5f / 6.5f, 1e-4f);
  EXPECT_FLOAT_EQ(belt.distanceSinceLastSpawn, 1.5f);
  EXPECT_EQ(humans->deadHumans + humans->savedHumans, 0);
  belt.StepBack();
  Seconds(0.55f);
  belt.StepBack();
  Seconds(0.55f);
  // Travel of 3.5 since the last entry: one enters.
  ExpectProgress(belt, {0.5f / 6.5f, 0.f});
  belt.StepBack();  // both behind the start, the one standing at 0 too
  Seconds(0.55f);
  // The belt emptied with humans still needed: one enters at once.
  ASSERT_EQ(belt.movingObjects.size(), 1u);
  EXPECT_FLOAT_EQ(belt.movingObjects[0].progress, 0.f);
  EXPECT_EQ(humans->deadHumans + humans->savedHumans, 0);
}

// Taps while the first objects spread out are kept and pushed once they have; object 0 is never
// set back to 0 under a push, and none is lost.
TEST_F(UpdatedSplineObjectSpawnerTest, TapsDuringTheSpreadPushAfterIt) {
  game::UpdatedSplineObjectSpawner& belt = PlaceBelt(ConveyorTemplate());
  Seconds(0.3f);
  Click(2);
  EXPECT_TRUE(belt.IsSpreading());
  EXPECT_EQ(belt.RunningPushes(), 0);
  Seconds(0.75f);
  EXPECT_FALSE(belt.IsSpreading());
  EXPECT_EQ(belt.RunningPushes(), 2);
  Seconds(0.6f);
  ExpectProgress(belt, {0.1f, 0.4f, 0.7f});
  EXPECT_EQ(humans->deadHumans + humans->savedHumans, 0);
}

// Saved figures leave the belt; an emptied belt takes a new one at once while humans are needed,
// and none once enough are saved. (Saves are told to the counters by hand here, so that the
// level is not won under the test.)
TEST_F(UpdatedSplineObjectSpawnerTest, SavedFiguresLeaveAndAreReplacedWhileNeeded) {
  humans->Initialize(5, 5);
  game::UpdatedSplineObjectSpawner& belt = PlaceBelt(ConveyorTemplate());
  Seconds(1.1f);
  auto save = [&] {
    humans->savedHumans += 1;
    belt.movingObjects.back().gameObject->GetComponent<game::Stickman>()->SaveStickman(false);
  };
  save();
  save();
  ASSERT_EQ(belt.movingObjects.size(), 1u);
  save();
  ASSERT_EQ(belt.movingObjects.size(), 1u);  // 3 saved + 0 left < 5: one in at once
  EXPECT_FLOAT_EQ(belt.movingObjects[0].progress, 0.f);
  humans->savedHumans = 5;
  belt.movingObjects.back().gameObject->GetComponent<game::Stickman>()->SaveStickman(false);
  EXPECT_TRUE(belt.movingObjects.empty());
  Pushes(8);
  EXPECT_TRUE(belt.movingObjects.empty());
}

// A "Saw" trigger along the belt kills what the belt carries into it; the belt only removes it.
TEST_F(UpdatedSplineObjectSpawnerTest, ASawAlongTheBeltKills) {
  auto& saw = scene.CreateObject("Saw", &Level().transform);
  saw.transform.SetLocalPosition(engine::Vector3(7.6f, 0, 0));
  auto& blade = saw.AddComponent<engine::BoxCollider>();
  blade.trigger = true;
  blade.size = engine::Vector3(0.2f, 2.f, 2.f);
  game::UpdatedSplineObjectSpawner& belt = PlaceBelt(ConveyorTemplate());
  Seconds(1.1f);
  Pushes(2);
  EXPECT_EQ(humans->deadHumans, 0);
  Pushes(1);  // the last one reaches 7.5, its collider reaches into the blade
  EXPECT_EQ(humans->deadHumans, 1);
  EXPECT_EQ(belt.movingObjects.size(), 2u);
}

// A belt that is not ready has no length: clicks and time backs push nothing until it is.
TEST_F(UpdatedSplineObjectSpawnerTest, ABeltThatIsNotReadyPushesNothing) {
  engine::Template& t = ConveyorTemplate(10.f, false);
  game::UpdatedSplineObjectSpawner& belt = PlaceBelt(t);
  EXPECT_FALSE(belt.isInitialized);
  Click(3);
  belt.StepBack();
  Seconds(1.f);
  EXPECT_TRUE(belt.movingObjects.empty());
  EXPECT_FLOAT_EQ(belt.distanceSinceLastSpawn, 0.f);
  belt.tileConfig = &tileConfig;
  Frames(1);
  EXPECT_TRUE(belt.isInitialized);
  EXPECT_FLOAT_EQ(belt.splineLength, 10.f);
  EXPECT_TRUE(belt.movingObjects.empty());  // only the length and the flag
}

// Durations of 0: the spread and the pushes happen at once, with no division by zero.
TEST_F(UpdatedSplineObjectSpawnerTest, ZeroDurationsPlaceAtOnce) {
  engine::Template& t = ConveyorTemplate();
  Of(t).initialSpawnDuration = 0.f;
  Of(t).moveDuration = 0.f;
  game::UpdatedSplineObjectSpawner& belt = PlaceBelt(t);
  Frames(1);
  ExpectProgress(belt, {0.f, 0.3f, 0.6f});
  Click();
  Frames(1);
  ExpectProgress(belt, {0.05f, 0.35f, 0.65f});
  for (const auto& m : belt.movingObjects) EXPECT_TRUE(std::isfinite(m.gameObject->transform.Position().x));
}

}  // namespace

#include "game/rescue/TimeRoomSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/spline/SplinePath.h"
#include "game/rescue/RoomFixture.h"

namespace {

// Paths are closed squares of side 5 (length 20) in the xz plane; with 5 humans a path the gap
// between two humans is at least 2.
class TimeRoomSplineTest : public RoomFixture {
 protected:
  game::TimeRoomSpline& PlaceGasRoom(engine::Template& t) {
    game::TimeRoomSpline& room = *Place(t).GetComponent<game::TimeRoomSpline>();
    Frames(1);
    return room;
  }
  static game::TimeRoomSpline& Of(engine::Template& t) { return *t.Root().GetComponent<game::TimeRoomSpline>(); }
  static int OnPath(const game::TimeRoomSpline& room, size_t path) {
    return static_cast<int>(room.splines[path].objects.size());
  }
  // Waits until the gas is released, at most `limit` seconds; false when it is not.
  bool WaitForRelease(game::TimeRoomSpline& room, float limit) {
    for (int f = 0; f < static_cast<int>(limit * 120.f); ++f) {
      Frames(1);
      if (room.gazFx[0]->IsEmitting()) return true;
    }
    return false;
  }
};

// The label shows the moves left from the current value, minus one.
TEST_F(TimeRoomSplineTest, TheLabelCountsMovesFromTheCurrentValue) {
  game::TimeRoomSpline& easy = PlaceGasRoom(GasRoomTemplate());
  EXPECT_EQ(easy.timerFillAmount, 1);
  EXPECT_EQ(easy.timerText->text, "99");
  EXPECT_TRUE(log.Contains("Настройки сложности применены: timerFillAmount=1, moveSpeed=1"));
  scene.Destroy(easy.Owner());
  SetDifficulty(49);
  game::TimeRoomSpline& hard = PlaceGasRoom(GasRoomTemplate());
  EXPECT_EQ(hard.timerFillAmount, 10);
  EXPECT_EQ(hard.timerText->text, "9");
  Click();
  EXPECT_EQ(hard.timerText->text, "9");  // the current value has barely moved
  EXPECT_FLOAT_EQ(hard.timerImageFake->fillAmount, 0.1f);
  Seconds(3.f);
  EXPECT_NEAR(hard.timerImage->fillAmount, 0.1f, 5e-3f);
  EXPECT_EQ(hard.timerText->text, "9");  // counted at the click, not while it fills
  Click();
  EXPECT_EQ(hard.timerText->text, "9");  // 100 - 9.9 still takes 10 steps
  SetDifficulty(24);
  game::TimeRoomSpline& middle = PlaceGasRoom(GasRoomTemplate());
  EXPECT_EQ(middle.timerFillAmount, 5);
  EXPECT_NEAR(middle.splines[0].moveSpeed, 1.f + 2.f * 24.f / 49.f, 1e-5f);
}

// 1 s after its first frame the room fills its paths round robin, then the per-frame refill tops
// it up on the emptiest path; the humans walk their paths, backwards where the path says so.
TEST_F(TimeRoomSplineTest, HumansFillThePathsAndWalkThem) {
  humans->Initialize(12, 12);
  engine::Template& t = GasRoomTemplate(2);
  Of(t).splines[1].reverseDirection = true;
  game::TimeRoomSpline& room = PlaceGasRoom(t);
  EXPECT_EQ(room.HumanCount(), 0);
  EXPECT_TRUE(room.killAll);
  Seconds(0.95f);
  EXPECT_EQ(room.HumanCount(), 0);
  room.requiredHumansToSave = 12;  // the row's count was the easiest row's 10
  Seconds(0.1f);
  // 10 at once (5 a path), then the refill: one more on each path, the first path first.
  EXPECT_EQ(OnPath(room, 0), 6);
  EXPECT_EQ(OnPath(room, 1), 6);
  EXPECT_TRUE(room.splines[0].objects[0].gameObject->GetComponent<game::Stickman>()->animator->IsCurrent("run"));

  const float forward = room.splines[0].objects[0].distanceAlongSpline;
  const float backward = room.splines[1].objects[2].distanceAlongSpline;
  Seconds(0.5f);
  EXPECT_NEAR(room.splines[0].objects[0].distanceAlongSpline, forward + 0.5f, 0.02f);
  EXPECT_NEAR(std::fmod(room.splines[1].objects[2].distanceAlongSpline - backward + 20.f, 20.f), 19.5f, 0.02f);
  // Placed on the path, turned away from where it walks (the model faces backwards).
  const game::TimeRoomSpline::MovingObject& m = room.splines[0].objects[0];
  const engine::SplinePath& path = *room.splines[0].splineContainer;
  EXPECT_LT(engine::Vector3::Distance(m.gameObject->transform.Position(), path.Position(m.distanceAlongSpline / 20.f)), 1e-4f);
  EXPECT_LT(engine::Vector3::Dot(m.gameObject->transform.Forward(), path.Tangent(m.distanceAlongSpline / 20.f)), -0.99f);
  for (const auto& s : room.splines)
    for (const auto& h : s.objects) {
      EXPECT_GE(h.distanceAlongSpline, 0.f);
      EXPECT_LT(h.distanceAlongSpline, 20.f);
    }
}

// A saved human is not replaced; a killed one is, on the next frame.
TEST_F(TimeRoomSplineTest, KilledHumansAreReplacedSavedOnesAreNot) {
  humans->Initialize(5, 5);
  game::TimeRoomSpline& room = PlaceGasRoom(GasRoomTemplate());
  room.requiredHumansToSave = 5;
  Seconds(1.1f);
  ASSERT_EQ(room.HumanCount(), 5);
  room.splines[0].objects[1].gameObject->GetComponent<game::Stickman>()->SaveStickman(true);
  EXPECT_EQ(room.HumanCount(), 4);
  Frames(2);
  EXPECT_EQ(room.HumanCount(), 4);  // 1 saved + 4 walking: enough
  room.splines[0].objects[0].gameObject->GetComponent<game::Stickman>()->KillStickman(true);
  EXPECT_EQ(room.HumanCount(), 3);
  Frames(1);
  EXPECT_EQ(room.HumanCount(), 4);
  EXPECT_EQ(humans->deadHumans, 1);
}

// The 100th click at step 1 releases the gas: everybody dies, the effects play, the room stands
// still for 2 s with the timer empty, then fills up again.
TEST_F(TimeRoomSplineTest, AFullTimerReleasesTheGas) {
  humans->Initialize(10, 100);
  game::TimeRoomSpline& room = PlaceGasRoom(GasRoomTemplate());
  room.requiredHumansToSave = 5;
  Seconds(1.1f);
  ASSERT_EQ(room.HumanCount(), 5);
  Click(99);
  EXPECT_FALSE(WaitForRelease(room, 6.f));
  Click();
  ASSERT_TRUE(WaitForRelease(room, 6.f));
  EXPECT_EQ(humans->deadHumans, 5);
  EXPECT_EQ(room.HumanCount(), 0);
  EXPECT_TRUE(room.killAll);
  EXPECT_FLOAT_EQ(room.timer, 0.f);
  EXPECT_FLOAT_EQ(room.targetTimerValue, 0.f);
  EXPECT_FLOAT_EQ(room.timerImageFake->fillAmount, 0.f);
  EXPECT_EQ(room.timerText->text, "99");
  EXPECT_FALSE(room.IsFilling());
  Click(3);  // clicks count while it stands still
  Seconds(1.9f);
  EXPECT_EQ(room.HumanCount(), 0);
  EXPECT_FLOAT_EQ(room.targetTimerValue, 3.f);
  Seconds(0.15f);
  EXPECT_FALSE(room.killAll);
  EXPECT_EQ(room.HumanCount(), 5);
}

// A second release inside the 2 s pause: one refill, 2 s after the last release, not two.
TEST_F(TimeRoomSplineTest, ASecondReleaseInThePauseRefillsOnce) {
  humans->Initialize(10, 100);
  engine::Template& t = GasRoomTemplate();
  Of(t).initialTime = 10.f;
  Of(t).minTimerFillAmount = Of(t).maxTimerFillAmount = 10;
  game::TimeRoomSpline& room = PlaceGasRoom(t);
  room.requiredHumansToSave = 5;
  Seconds(1.1f);
  ASSERT_EQ(room.HumanCount(), 5);
  Click();
  ASSERT_TRUE(WaitForRelease(room, 3.f));
  Frames(1);
  Click();  // released again about 1.8 s later, inside the pause
  Seconds(1.7f);
  ASSERT_TRUE(WaitForRelease(room, 0.5f));
  Seconds(0.3f);
  EXPECT_EQ(room.HumanCount(), 0);  // the first refill was called off
  Seconds(1.8f);
  EXPECT_EQ(room.HumanCount(), 5);
  Seconds(1.f);
  EXPECT_EQ(room.HumanCount(), 5);
  EXPECT_EQ(humans->deadHumans, 5);
}

// A time back: the target down by step × timerStapBack, not below 0, the current value not above
// it; the timer links' "Back" plays every time, also on an empty timer.
TEST_F(TimeRoomSplineTest, StepBackLowersTheTargetAndPlaysBack) {
  SetDifficulty(49);
  game::TimeRoomSpline& room = PlaceGasRoom(GasRoomTemplate());
  Click(3);
  Seconds(0.2f);
  room.StepBack();
  EXPECT_FLOAT_EQ(room.targetTimerValue, 10.f);
  EXPECT_LE(room.timer, 10.f);
  EXPECT_FLOAT_EQ(room.timerImageFake->fillAmount, 0.1f);
  EXPECT_TRUE(room.IsFilling());
  room.StepBack();
  EXPECT_FLOAT_EQ(room.targetTimerValue, 0.f);
  EXPECT_FLOAT_EQ(room.timer, 0.f);
  EXPECT_FALSE(room.IsFilling());
  displayAnimator->Play("idle");
  room.StepBack();
  EXPECT_FLOAT_EQ(room.targetTimerValue, 0.f);
  EXPECT_TRUE(displayAnimator->IsCurrent("Back"));
  EXPECT_EQ(room.timerText->text, "9");
}

// Content a room cannot use: no step (no difficulty manager, or a range of 0), no paths, a path
// without length, far too many humans a path. Nothing divides by zero or loops for ever.
TEST_F(TimeRoomSplineTest, ContentWithoutStepsPathsOrLengthIsGuarded) {
  humans->Initialize(10, 100);
  engine::Template& noStep = GasRoomTemplate();
  Of(noStep).minTimerFillAmount = Of(noStep).maxTimerFillAmount = 0;
  game::TimeRoomSpline& still = PlaceGasRoom(noStep);
  EXPECT_EQ(still.timerText->text, "∞");
  Click(50);
  Seconds(1.f);
  EXPECT_FLOAT_EQ(still.targetTimerValue, 0.f);
  EXPECT_EQ(still.timerText->text, "∞");
  scene.Destroy(still.Owner());

  engine::Template& noPaths = GasRoomTemplate(0);
  game::TimeRoomSpline& empty = PlaceGasRoom(noPaths);
  Seconds(1.2f);
  EXPECT_FALSE(empty.killAll);
  EXPECT_EQ(empty.HumanCount(), 0);
  scene.Destroy(empty.Owner());

  game::TimeRoomSpline& flat = PlaceGasRoom(GasRoomTemplate(1, 0.f));
  Seconds(1.2f);
  EXPECT_EQ(flat.HumanCount(), 0);
  scene.Destroy(flat.Owner());

  game::TimeRoomSpline& crowded = PlaceGasRoom(GasRoomTemplate(1, 5.f, 2000000000));
  EXPECT_EQ(crowded.objectsPerSpline, game::TimeRoomSpline::kMaxObjectsPerSpline);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "objectsPerSpline 2000000000 is more than a path can take"));
  Seconds(1.2f);
  EXPECT_EQ(crowded.HumanCount(), 10);
  scene.Destroy(crowded.Owner());

  hub->difficultyManager = nullptr;
  game::TimeRoomSpline& alone = PlaceGasRoom(GasRoomTemplate());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "DifficultyManager не найден."));
  EXPECT_EQ(alone.timerFillAmount, 0);
  EXPECT_EQ(alone.timerText->text, "∞");
}

// The room's floor draws with the hub's floor material; the room only borrows it.
TEST_F(TimeRoomSplineTest, TheFloorIsTheHubs) {
  game::TimeRoomSpline& room = PlaceGasRoom(GasRoomTemplate());
  engine::Material* hubFloor = hub->floorMeshRenderer1->DrawnMaterial(0);
  EXPECT_EQ(room.floorMeshRenderer->DrawnMaterial(0), hubFloor);
  scene.Destroy(room.Owner());
  Frames(2);
  EXPECT_EQ(hub->floorMeshRenderer1->DrawnMaterial(0), hubFloor);
  EXPECT_EQ(hubFloor->shader, "lit");
}

}  // namespace

#include "game/rescue/WaterRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/rescue/Chair.h"
#include "game/rescue/RoomFixture.h"
#include "game/rescue/TimeRoomSpline.h"
#include "game/rescue/WaterBox.h"

namespace {

class WaterRoomTest : public RoomFixture {
 protected:
  game::WaterBox& PlaceBox(int figures = 1, float capacity = 100.f, engine::Vector2 range = {0.1f, 0.5f}) {
    game::WaterBox& box = *Place(WaterBoxTemplate(figures, capacity, range)).GetComponent<game::WaterBox>();
    Frames(1);
    return box;
  }
  game::Chair& PlaceChair(int maxClicks = 10, int minClicks = 3) {
    game::Chair& chair = *Place(ChairTemplate(maxClicks, minClicks)).GetComponent<game::Chair>();
    Frames(1);
    return chair;
  }
  game::WaterRoom& PlaceRoom(engine::Template& objects, int points = 3, int missing = -1) {
    game::WaterRoom& room = *Place(WaterRoomTemplate(objects, points, missing)).GetComponent<game::WaterRoom>();
    Frames(1);
    return room;
  }
  static float WaterLevel(const game::WaterBox& box) { return box.objectToScale->transform.localScale.y; }
  static float Charge(const game::Chair& chair) {
    return chair.wireMeshRenderer->DrawnMaterial(1)->GetFloat(game::Chair::kCropProperty);
  }
  int Live(const game::WaterRoom& room) const {
    int n = 0;
    for (const auto& o : room.spawnedObjects) n += o && !o->IsDestroyed() ? 1 : 0;
    return n;
  }
};

// The three click-filled timers of these rooms, clicked at once, then turned back, then left to
// fill for 8 s: whether they fill (the box sinks, the chair kills, the gas is released and the
// timer starts over) and where the target stands.
TEST_F(WaterRoomTest, TimersFillReleaseAndTurnBack) {
  enum Kind { Water, Chair, Gas };
  struct Case {
    Kind kind;
    int difficultyIndex, clicks, timeBacks;
    bool full;
    float target;  // after the wait; a released gas room starts over from 0
  };
  const Case cases[] = {
      {Water, 49, 198, 0, false, 99.f},   // step 0.5: the gap to 100 never closes below 1
      {Water, 49, 199, 0, true, 99.5f},   // the first target above 99 fills it
      {Water, 49, 199, 1, false, 98.5f},  // a time back takes two steps, 1.0
      {Water, 0, 20, 0, false, 2.f},      // the easiest step, 0.1
      {Water, 0, 10, 6, false, 0.f},      // turned back to empty: the fill lets go
      {Chair, 0, 9, 0, false, 9.f},       {Chair, 0, 10, 0, true, 10.f},
      {Chair, 0, 10, 1, true, 8.f},        // a kill that started goes on
      {Chair, 0, 9, 1, false, 7.f},       {Chair, 49, 3, 0, true, 3.f},  {Chair, 24, 6, 0, false, 6.f},
      {Chair, 24, 7, 0, true, 7.f},
      {Gas, 0, 99, 0, false, 99.f},       {Gas, 0, 100, 0, true, 0.f},   {Gas, 49, 10, 0, true, 0.f},
      {Gas, 49, 10, 1, false, 80.f},      {Gas, 49, 1, 1, false, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.difficultyIndex << ", " << c.clicks
                                    << " clicks, " << c.timeBacks << " back");
    SetDifficulty(c.difficultyIndex);
    humans->Initialize(10, 10);
    engine::Ref<engine::SceneObject> placed;
    bool full = false;
    float target = -1.f;
    switch (c.kind) {
      case Water: {
        engine::Ref<game::WaterBox> box(PlaceBox());
        placed = &box->Owner();
        Click(c.clicks);
        for (int i = 0; i < c.timeBacks; ++i) box->DecreaseTimer();
        for (int f = 0; f < 8 * 120 && box; ++f) {
          Frames(1);
          if (!box) break;
          full = full || box->IsSinking();
          target = box->targetTimerValue;
          // A full box shows its water to the brim, above the target.
          if (!full) {
            EXPECT_LE(box->currentTime, box->targetTimerValue);
          }
          EXPECT_NEAR(WaterLevel(*box), box->currentTime / 100.f, 1e-5f);
        }
        break;
      }
      case Chair: {
        game::Chair& chair = PlaceChair();
        placed = &chair.Owner();
        Click(c.clicks);
        for (int i = 0; i < c.timeBacks; ++i) chair.DecreaseTimer();
        full = chair.killStickman;
        target = static_cast<float>(chair.currentClicks);
        EXPECT_NEAR(Charge(chair), std::min(target / static_cast<float>(chair.requiredClicks), 1.f), 1e-6f);
        break;
      }
      case Gas: {
        engine::Ref<game::TimeRoomSpline> room(Place(GasRoomTemplate()).GetComponent<game::TimeRoomSpline>());
        Frames(1);
        placed = &room->Owner();
        Click(c.clicks);
        for (int i = 0; i < c.timeBacks; ++i) room->StepBack();
        // The release plays the gas effect.
        for (int f = 0; f < 8 * 120; ++f) {
          Frames(1);
          full = full || room->gazFx[0]->IsAlive();
        }
        target = room->targetTimerValue;
        EXPECT_LE(room->timer, room->targetTimerValue + 1e-4f);
        break;
      }
    }
    EXPECT_EQ(full, c.full);
    EXPECT_NEAR(target, c.target, 1e-3f);
    if (engine::SceneObject* o = placed.Get()) scene.Destroy(*o);
    Frames(1);
  }
}

// The step: lerp of the range by the difficulty fraction, a fraction with no bound; without a
// difficulty manager the easiest end, with an error.
TEST_F(WaterRoomTest, WaterStepFollowsTheDifficulty) {
  struct Case {
    int index;
    float step;
  };
  for (const Case& c : {Case{0, 0.1f}, Case{49, 0.5f}, Case{24, 0.1f + 0.4f * 24.f / 49.f}, Case{200, 0.5f}}) {
    SetDifficulty(c.index);
    game::WaterBox& box = PlaceBox();
    EXPECT_NEAR(box.waterFillAmount, c.step, 1e-6f) << c.index;
    scene.Destroy(box.Owner());
  }
  EXPECT_TRUE(log.Contains("Текущее значение waterFillAmount: 0.5"));
  hub->difficultyManager = nullptr;
  game::WaterBox& box = PlaceBox(1, 100.f, {0.3f, 0.9f});
  EXPECT_FLOAT_EQ(box.waterFillAmount, 0.3f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "DifficultyManager не найден."));
}

// Full, a box of three figures turns to blood, kills all three for one death and sinks once;
// a figure that a skull took before is skipped.
TEST_F(WaterRoomTest, AFullBoxKillsItsFiguresForOneDeathAndSinksOnce) {
  SetDifficulty(49);
  game::WaterBox& box = PlaceBox(3, 4.f);
  for (const auto& s : box.stickman) EXPECT_TRUE(s->animator->IsCurrent("idle"));
  box.stickman[1]->KillStickman(true);  // a skull tile
  EXPECT_EQ(humans->deadHumans, 1);
  Frames(1);
  EXPECT_FALSE(box.stickman[1]);  // its removal is the box's

  const float y = box.GetTransform().Position().y;
  Click(7);  // 3.5 > 3: full once the water passes 3, about 1.6 s later
  for (int f = 0; f < 3 * 120 && !box.IsSinking(); ++f) Frames(1);
  EXPECT_EQ(humans->deadHumans, 2);
  EXPECT_FALSE(box.stickman[0]);
  EXPECT_FALSE(box.stickman[2]);
  EXPECT_EQ(box.waterMesh->DrawnMaterial(0), blood);
  EXPECT_EQ(box.waterMesh->DrawnMaterial(1), blood);
  EXPECT_FLOAT_EQ(WaterLevel(box), 1.f);
  EXPECT_FALSE(box.Enabled());
  EXPECT_TRUE(box.IsSinking());
  // More clicks raise the target of the spent timer but start nothing.
  Click(3);
  EXPECT_FLOAT_EQ(box.targetTimerValue, 4.f);
  Seconds(0.9f);
  EXPECT_FLOAT_EQ(box.GetTransform().Position().y, y);  // the wait before it goes down
  Seconds(0.3f);
  EXPECT_LT(box.GetTransform().Position().y, y);
  engine::Ref<engine::SceneObject> gone(box.Owner());
  Seconds(0.4f);
  EXPECT_FALSE(gone);
  EXPECT_EQ(humans->deadHumans, 2);
}

// A first figure saved: the box stops, sinks after its wait, and the others are neither killed
// nor counted.
TEST_F(WaterRoomTest, ABoxWhoseFirstFigureIsSavedSinksWithoutDeaths) {
  game::WaterBox& box = PlaceBox(2, 4.f);
  engine::Ref<engine::SceneObject> second(box.stickman[1]->Owner());
  const float y = box.GetTransform().Position().y;
  Click(2);
  box.stickman[0]->SaveStickman(true);
  EXPECT_EQ(humans->savedHumans, 1);
  Frames(2);
  EXPECT_FALSE(box.Enabled());
  EXPECT_TRUE(box.IsSinking());
  Seconds(0.9f);
  EXPECT_FLOAT_EQ(box.GetTransform().Position().y, y);
  Seconds(0.4f);
  EXPECT_LT(box.GetTransform().Position().y, y);
  EXPECT_EQ(humans->deadHumans, 0);
  EXPECT_TRUE(second);
  Seconds(0.5f);
  EXPECT_FALSE(second);  // gone with its box
  EXPECT_EQ(humans->deadHumans, 0);
}

// A time back reaches a full box that is already sinking: its blood water drops.
TEST_F(WaterRoomTest, ATimeBackLowersTheWaterOfASinkingBox) {
  SetDifficulty(49);
  game::WaterRoom& room = PlaceRoom(WaterBoxTemplate(1, 4.f), 1);
  game::WaterBox& box = *room.spawnedObjects[0]->GetComponent<game::WaterBox>();
  Frames(1);
  Click(7);
  Seconds(2.f);
  ASSERT_TRUE(box.IsSinking());
  room.StepBack();
  EXPECT_FLOAT_EQ(box.targetTimerValue, 2.5f);
  EXPECT_FLOAT_EQ(WaterLevel(box), 2.5f / 4.f);
  EXPECT_TRUE(displayAnimator->IsCurrent("Back"));
}

// The chair: charge by clicks, the kill 1 s after the required click, then the sinking: 1 s, then
// 4 units down over 0.5 s, then gone.
TEST_F(WaterRoomTest, AChargedChairElectrocutesItsFigureAndSinks) {
  game::Chair& chair = PlaceChair();
  EXPECT_EQ(chair.requiredClicks, 10);
  EXPECT_TRUE(chair.animator->IsCurrent("electricity"));
  EXPECT_LT(chair.scaleObject->transform.localScale.x, 0.5f);  // popping in from 0.2
  EXPECT_FLOAT_EQ(Charge(chair), 0.f);
  // Only this chair's wire shows the charge.
  EXPECT_NE(chair.wireMeshRenderer->DrawnMaterial(1), chair.wireMeshRenderer->GetSharedMaterial(1));
  Click(9);
  EXPECT_FALSE(chair.killStickman);
  chair.DecreaseTimer();
  EXPECT_EQ(chair.currentClicks, 7);
  EXPECT_FLOAT_EQ(Charge(chair), 0.7f);
  Click(3);
  ASSERT_TRUE(chair.killStickman);
  engine::Ref<engine::SceneObject> figure(chair.stickman->Owner());
  EXPECT_EQ(chair.stickmanMeshRenderer->DrawnMaterial(0), shock);
  EXPECT_TRUE(chair.electricity->ActiveSelf());
  Seconds(0.9f);
  EXPECT_EQ(humans->deadHumans, 0);
  Seconds(0.2f);
  EXPECT_EQ(humans->deadHumans, 1);
  EXPECT_FALSE(figure);
  const float y = chair.GetTransform().Position().y;
  Seconds(0.8f);
  EXPECT_FLOAT_EQ(chair.GetTransform().Position().y, y);
  Seconds(0.4f);
  EXPECT_LT(chair.GetTransform().Position().y, y - 0.5f);
  EXPECT_GE(chair.GetTransform().Position().y, y - 4.f);
  engine::Ref<engine::SceneObject> gone(chair.Owner());
  Seconds(0.4f);
  EXPECT_FALSE(gone);
  EXPECT_EQ(humans->deadHumans, 1);
}

// Saved during its electrocution: no death, and the chair sinks once.
TEST_F(WaterRoomTest, AChairWhoseFigureIsSavedSinksWithoutADeath) {
  SetDifficulty(49);
  game::Chair& chair = PlaceChair();
  EXPECT_EQ(chair.requiredClicks, 3);
  engine::Ref<engine::SceneObject> held(chair.Owner());
  Click(3);
  Seconds(0.5f);
  chair.stickman->SaveStickman(true);
  Seconds(3.f);
  EXPECT_EQ(humans->deadHumans, 0);
  EXPECT_EQ(humans->savedHumans, 1);
  EXPECT_FALSE(held);
}

// Content that asks for no clicks kills at the first one and draws a full charge, never a
// division by zero.
TEST_F(WaterRoomTest, AChairThatNeedsNoClicksKillsAtTheFirst) {
  game::Chair& chair = PlaceChair(0, 0);
  EXPECT_EQ(chair.requiredClicks, 0);
  EXPECT_FLOAT_EQ(Charge(chair), 0.f);  // the fresh copy starts empty
  Click();
  EXPECT_TRUE(chair.killStickman);
  EXPECT_FLOAT_EQ(Charge(chair), 1.f);
}

// Placing: as many as asked for and the points allow, a missing point skipped with a warning;
// the room's floor draws with the hub's floor material, which the room only borrows.
TEST_F(WaterRoomTest, TheRoomPlacesItsObjectsAndBorrowsTheHubFloor) {
  game::WaterRoom& room = PlaceRoom(WaterBoxTemplate(), 3, 1);
  EXPECT_EQ(room.spawnedObjects.size(), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Spawn point at index 1 is null. Skipping."));
  EXPECT_EQ(room.spawnedObjects[0]->transform.Position(), room.spawnPoints[0]->Position());
  EXPECT_EQ(room.spawnedObjects[0]->transform.Parent(), &room.GetTransform());
  engine::Material* hubFloor = hub->floorMeshRenderer1->DrawnMaterial(0);
  EXPECT_EQ(room.floorMeshRenderer->DrawnMaterial(0), hubFloor);
  EXPECT_TRUE(hub->floorMeshRenderer1->HasOwnCopy(0));

  scene.Destroy(room.Owner());
  Frames(2);
  // Still the hub's, whole: the level flow tweens it on the next level.
  EXPECT_EQ(hub->floorMeshRenderer1->DrawnMaterial(0), hubFloor);
  hubFloor->SetColor(engine::Color(0.2f, 0.4f, 0.6f, 1.f));
  EXPECT_EQ(hub->floorMeshRenderer1->DrawnMaterial(0)->GetColor(), engine::Color(0.2f, 0.4f, 0.6f, 1.f));
}

// The check every 2 s tops the room up to what the level still needs, and to at least the minimum.
TEST_F(WaterRoomTest, TheCheckTopsTheRoomUp) {
  struct Case {
    int toSave, saved, left;
    int placed;
  };
  const Case cases[] = {{10, 5, 1, 2}, {10, 9, 0, 2}, {5, 5, 0, 0}, {10, 0, 3, 0}, {10, 8, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.toSave << " to save, " << c.saved << " saved, " << c.left << " left");
    humans->Initialize(c.toSave, c.toSave);
    humans->savedHumans = c.saved;
    game::WaterRoom& room = PlaceRoom(ChairTemplate(), 3);
    for (int i = static_cast<int>(room.spawnedObjects.size()) - 1; i >= c.left; --i) scene.Destroy(*room.spawnedObjects[i]);
    Frames(1);
    Seconds(2.f);
    EXPECT_EQ(Live(room), c.left + c.placed);
    // New ones take the first free points.
    for (int i = 0; i < Live(room); ++i)
      EXPECT_EQ(room.spawnedObjects[static_cast<size_t>(i)]->transform.Position().x, room.spawnPoints[i]->Position().x);
    scene.Destroy(room.Owner());
    Frames(1);
  }
}

TEST_F(WaterRoomTest, ACheckWithoutAFreePointWarnsAndABadIntervalIsRefused) {
  engine::Template& roomTemplate = WaterRoomTemplate(ChairTemplate(), 1);
  roomTemplate.Root().GetComponent<game::WaterRoom>()->minObjectsOnScene = 3;
  roomTemplate.Root().GetComponent<game::WaterRoom>()->checkInterval = 0.f;
  game::WaterRoom& room = *Place(roomTemplate).GetComponent<game::WaterRoom>();
  Frames(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "WaterRoom: checkInterval 0 is not above 0; checking every 2 s"));
  Seconds(1.f);
  EXPECT_FALSE(log.Contains("No free spawn points available."));
  Seconds(1.1f);
  EXPECT_EQ(log.Count("No free spawn points available."), 1);
  EXPECT_EQ(Live(room), 1);
}

// A time back turns every box back, then every chair, with one "Back" each.
TEST_F(WaterRoomTest, StepBackTurnsBoxesAndChairsBack) {
  game::WaterRoom& boxes = PlaceRoom(WaterBoxTemplate(1, 100.f, {0.5f, 0.5f}), 2);
  game::WaterRoom& chairs = PlaceRoom(ChairTemplate(), 2);
  Frames(1);
  Click(6);
  chairs.spawnedObjects.push_back(boxes.spawnedObjects[0]);  // a room holding both kinds
  chairs.StepBack();
  EXPECT_FLOAT_EQ(boxes.spawnedObjects[0]->GetComponent<game::WaterBox>()->targetTimerValue, 2.f);
  EXPECT_FLOAT_EQ(boxes.spawnedObjects[1]->GetComponent<game::WaterBox>()->targetTimerValue, 3.f);
  EXPECT_EQ(chairs.spawnedObjects[0]->GetComponent<game::Chair>()->currentClicks, 4);
  EXPECT_EQ(chairs.spawnedObjects[1]->GetComponent<game::Chair>()->currentClicks, 4);
  EXPECT_TRUE(displayAnimator->IsCurrent("Back"));
}

}  // namespace

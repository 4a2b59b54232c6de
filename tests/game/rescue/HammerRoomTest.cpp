#include "game/rescue/HammerRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/StateAnimator.h"
#include "engine/physics/BoxCollider.h"
#include "game/rescue/Hammer.h"
#include "game/rescue/HammerHit.h"
#include "game/rescue/Stickman.h"
#include "game/progress/ProgressFixture.h"

namespace {

// The first level's template holds a hammer room: three spawn positions 2 apart along x, a table,
// and two hammers, "Hammer" over the first position (step 10) and "Hammer2" over the last (step 1
// at the easiest difficulty). Each hammer's "hit" brings its head, a trigger with a HammerHit,
// down through the figure below and back up. Figures are tagged "Stickman" with a box collider.
class HammerRoomTest : public ProgressFixture {
 protected:
  void SetUp() override {
    ProgressFixture::SetUp();
    Build({3, 3, 3, 3, 3, 3});
    BuildRoom();
    LaunchAndPlay();
    room = hub->currentTrialObject->GetComponentInChildren<game::HammerRoom>();
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->hammers.size(), 2u);
    hammer = room->hammers[0].Get();
    hammer2 = room->hammers[1].Get();
  }

  void BuildRoom() {
    auto& figure = prototypes.CreateObject("Figure");
    figure.tag = "Stickman";
    figure.AddComponent<game::Stickman>();
    figure.AddComponent<engine::BoxCollider>().size = engine::Vector3::One();
    templates.push_back(std::make_unique<engine::Template>(figure));
    engine::Template* figureTemplate = templates.back().get();

    engine::SceneObject* level = nullptr;
    for (engine::Transform* r : prototypes.Roots())
      if (r->Owner().name == "Level_1_1") level = &r->Owner();
    ASSERT_NE(level, nullptr);
    auto& roomObject = prototypes.CreateObject("Room", &level->transform);
    auto& r = roomObject.AddComponent<game::HammerRoom>();
    r.stickmanPrefab = figureTemplate;
    for (int i = 0; i < 3; ++i) {
      auto& spot = prototypes.CreateObject("Spot" + std::to_string(i), &roomObject.transform);
      spot.transform.SetLocalPosition(engine::Vector3(2.f * static_cast<float>(i), 0, 0));
      r.spawnPositions.emplace_back(spot.transform);
    }
    r.table = &prototypes.CreateObject("Table", &roomObject.transform);
    r.hammers.emplace_back(MakeHammer(roomObject, "Hammer", 0.f, 10));
    r.hammers.emplace_back(MakeHammer(roomObject, "Hammer2", 4.f, 1));
  }

  game::Hammer* MakeHammer(engine::SceneObject& parent, const std::string& name, float x, int maxStep) {
    auto& o = prototypes.CreateObject(name, &parent.transform);
    o.transform.SetLocalPosition(engine::Vector3(x, 0, 0));
    auto& head = prototypes.CreateObject("Head", &o.transform);
    head.transform.SetLocalPosition(engine::Vector3(0, 3, 0));
    auto& trigger = head.AddComponent<engine::BoxCollider>();
    trigger.trigger = true;
    trigger.size = engine::Vector3::One();
    head.AddComponent<game::HammerHit>().colliderHammer = &trigger;

    auto& animator = o.AddComponent<engine::StateAnimator>();
    engine::AnimState tick;
    tick.name = "tick";
    tick.duration = 0.2f;
    engine::AnimState hit;
    hit.name = "hit";
    hit.duration = 0.5f;
    engine::AnimTrack fall;
    fall.path = "Head";
    fall.property = engine::TrackProperty::Position;
    for (auto [t, y] : std::initializer_list<std::pair<float, float>>{{0.f, 3.f}, {0.2f, 0.f}, {0.5f, 3.f}})
      fall.keys.push_back({t, engine::AnimValue::Of(engine::Vector3(0, y, 0))});
    hit.tracks.push_back(fall);
    animator.states = {tick, hit};

    auto& h = o.AddComponent<game::Hammer>();
    h.minTimerFillAmount = 1;
    h.maxTimerFillAmount = maxStep;
    h.hammerAnimator = &animator;
    if (maxStep == 10) h.minTimerFillAmount = 10;
    return &h;
  }

  void Click(int n = 1) {
    for (int i = 0; i < n; ++i) field->OnTileClicked.Raise(0, 0, {});
  }
  // The figure standing on position i, or none.
  engine::SceneObject* FigureAt(int i) const {
    engine::Transform* spot = room->spawnPositions[static_cast<size_t>(i)].Get();
    for (engine::Transform* c : spot->Children())
      if (!c->Owner().IsDestroyed()) return &c->Owner();
    return nullptr;
  }
  int FiguresInScene() const {
    int n = 0;
    for (int i = 0; i < 3; ++i) n += FigureAt(i) ? 1 : 0;
    return n;
  }
  engine::Collider& Trigger(game::Hammer* h) const {
    return *h->Owner().transform.Children()[0]->Owner().GetComponent<engine::Collider>();
  }

  game::HammerRoom* room = nullptr;
  game::Hammer* hammer = nullptr;
  game::Hammer* hammer2 = nullptr;
};

TEST_F(HammerRoomTest, AFullHammerStrikesKillsTheFigureUnderItAndRests) {
  // Row 0 asks for 10 saves: every position is wanted.
  ASSERT_EQ(humans->humansToSave, 10);
  ASSERT_EQ(room->activeStickmen.size(), 3u);
  engine::Ref<engine::SceneObject> first(FigureAt(0));
  engine::Ref<engine::SceneObject> last(FigureAt(2));
  ASSERT_TRUE(first);
  EXPECT_EQ(hammer->timerFillAmount, 10);
  EXPECT_EQ(hammer2->timerFillAmount, 1);

  Click(10);
  Seconds(3.5f);
  EXPECT_TRUE(first);  // still filling: a gap of 100 takes about 3.7 s
  Seconds(0.5f);
  EXPECT_FALSE(first);
  EXPECT_TRUE(last);  // the other hammer is far from full
  EXPECT_EQ(humans->deadHumans, 1);
  EXPECT_EQ(room->activeStickmen.size(), 2u);
  EXPECT_FALSE(Trigger(hammer).Enabled());
  EXPECT_TRUE(Trigger(hammer2).Enabled());

  // The room keeps its figures: the empty position is filled 1 s after the loss.
  Seconds(1.2f);
  EXPECT_EQ(room->activeStickmen.size(), 3u);
  ASSERT_NE(FigureAt(0), nullptr);
  // A second strike within the rest passes through the new figure harmlessly.
  hammer->hammerAnimator->Play("hit");
  Seconds(0.5f);
  EXPECT_EQ(humans->deadHumans, 1);
  EXPECT_NE(FigureAt(0), nullptr);
  // Two seconds after the kill the trigger is on again, and the next strike kills.
  Seconds(0.3f);
  EXPECT_TRUE(Trigger(hammer).Enabled());
  hammer->hammerAnimator->Play("hit");
  Seconds(0.5f);
  EXPECT_EQ(humans->deadHumans, 2);
}

// Wanting fewer figures than positions, a lost figure is asked for once while its replacement
// waits: no surplus figure appears, and none is removed again.
TEST_F(HammerRoomTest, AWaitingReplacementCountsSoNoSurplusFiguresPopIn) {
  // As for a row asking for two saves.
  room->requiredHumansToSave = 2;
  Frames(1);
  ASSERT_EQ(room->activeStickmen.size(), 2u);  // the last one went
  Frames(1);
  ASSERT_EQ(FiguresInScene(), 2);
  FigureAt(0)->GetComponent<game::Stickman>()->KillStickman(true);
  int most = 0, pendingMost = 0, created = 0;
  engine::SceneObject* seen = FigureAt(1);
  for (int f = 0; f < 300; ++f) {
    Frames(1);
    most = std::max(most, static_cast<int>(room->activeStickmen.size()) + room->PendingSpawns());
    pendingMost = std::max(pendingMost, room->PendingSpawns());
    EXPECT_LE(FiguresInScene(), 2);
    if (FigureAt(0) && FigureAt(0) != seen) {
      seen = FigureAt(0);
      ++created;
    }
  }
  EXPECT_EQ(most, 2);
  EXPECT_EQ(pendingMost, 1);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(room->activeStickmen.size(), 2u);
  EXPECT_EQ(room->PendingSpawns(), 0);
}

TEST_F(HammerRoomTest, StepBackTurnsEveryHammerBackAndLeavesTheTable) {
  Click(3);
  Seconds(0.8f);
  // Three clicks in one frame all start from the same heading.
  const float heading = room->table->transform.EulerAngles().y;
  EXPECT_NEAR(heading, 45.f, 0.01f);
  EXPECT_FLOAT_EQ(hammer->targetTime, 30.f);
  EXPECT_FLOAT_EQ(hammer2->targetTime, 3.f);

  room->StepBack();  // by timerStapBack = 2 steps
  EXPECT_FLOAT_EQ(hammer->targetTime, 10.f);
  EXPECT_FLOAT_EQ(hammer2->targetTime, 1.f);
  hub->timerStapBack = 3;
  room->StepBack();
  EXPECT_FLOAT_EQ(hammer->targetTime, 0.f);
  EXPECT_FLOAT_EQ(hammer->currentTime, 0.f);
  EXPECT_FALSE(hammer->IsFilling());
  EXPECT_FLOAT_EQ(hammer2->targetTime, 0.f);
  Seconds(0.8f);
  EXPECT_NEAR(room->table->transform.EulerAngles().y, heading, 0.01f);
}

// Each turn starts from the heading reached so far and interpolates the angle itself.
TEST_F(HammerRoomTest, TheTableTurnsFromWhereItIs) {
  engine::Transform& table = room->table->transform;
  Click();
  Seconds(0.35f);
  Click();
  Seconds(0.8f);
  const float twoQuick = table.EulerAngles().y;
  EXPECT_GT(twoQuick, 45.f);
  EXPECT_LT(twoQuick, 90.f);
  // Past a full turn the heading carries on rather than spinning back.
  table.SetEulerAngles(engine::Vector3(0, 340, 0));
  Click();
  Seconds(0.35f);
  const float midway = table.EulerAngles().y;
  EXPECT_TRUE(midway > 340.f || midway < 25.f) << midway;
  Seconds(0.5f);
  EXPECT_NEAR(table.EulerAngles().y, 25.f, 0.01f);
}

}  // namespace

#include "game/rescue/TimeRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

#include "engine/anim/ParticleBurst.h"
#include "engine/anim/StateAnimator.h"
#include "engine/physics/BoxCollider.h"
#include "game/automatch/AutoMatchGridManager.h"
#include "game/rescue/Stickman.h"
#include "game/rescue/TimerLinkManager.h"
#include "game/progress/ProgressFixture.h"

namespace {

// The first level's template holds a rectangle gas room over x -4..4, z 0..2 (world), with its
// two timer images, its label, a floor, one gas effect and a figure template that carries a
// Stickman and a "run" state. The scene holds an auto-match grid that the room is not given
// until a test hands it over; presses are its click event raised directly.
class TimeRoomTest : public ProgressFixture {
 protected:
  void SetUp() override {
    ProgressFixture::SetUp();
    Build({3, 3, 3, 3, 3, 3});
    BuildRoom();
    catalogue.colorTiles.push_back({});
    catalogue.colorTiles.back().tileType = "a";
    auto& gridObject = scene.CreateObject("Grid");
    grid = &gridObject.AddComponent<game::AutoMatchGridManager>();
    grid->tileConfig = &catalogue;
  }

  void BuildRoom() {
    auto& figure = prototypes.CreateObject("Figure");
    figure.tag = "Stickman";
    auto& stickman = figure.AddComponent<game::Stickman>();
    figure.AddComponent<engine::BoxCollider>().size = engine::Vector3::One();
    auto& animator = figure.AddComponent<engine::StateAnimator>();
    engine::AnimState idle, run;
    idle.name = "idle";
    run.name = "run";
    run.loop = true;
    animator.states = {idle, run};
    stickman.animator = &animator;
    templates.push_back(std::make_unique<engine::Template>(figure));
    figureTemplate = templates.back().get();

    engine::SceneObject* level = nullptr;
    for (engine::Transform* r : prototypes.Roots())
      if (r->Owner().name == "Level_1_1") level = &r->Owner();
    ASSERT_NE(level, nullptr);
    auto& roomObject = prototypes.CreateObject("GasRoom", &level->transform);
    auto& r = roomObject.AddComponent<game::TimeRoom>();
    r.minX = -4;
    r.maxX = 4;
    r.minZ = 0;
    r.maxZ = 2;
    r.stickmanPrefab = figureTemplate;
    r.timerImage = &prototypes.CreateObject("Fill", &roomObject.transform).AddComponent<engine::UiImage>();
    r.timerImageFake = &prototypes.CreateObject("Preview", &roomObject.transform).AddComponent<engine::UiImage>();
    r.timerText = &prototypes.CreateObject("Text", &roomObject.transform).AddComponent<engine::UiLabel>();
    r.timerText->SetText("template");
    r.floorMeshRenderer = &prototypes.CreateObject("Floor", &roomObject.transform).AddComponent<engine::MeshRenderer>();
    auto& gas = prototypes.CreateObject("Gas", &roomObject.transform).AddComponent<engine::ParticleBurst>();
    gas.playOnActivate = false;
    gas.burstCount = 5;
    gas.lifetimeMin = gas.lifetimeMax = 10.f;
    r.gazFx.emplace_back(gas);
    protoRoom_ = &r;
  }
  // The room of the template, before a level is made of it.
  game::TimeRoom* levelRoom() const { return protoRoom_; }

  // Launches the first level; the room has had its first frame.
  void Play() {
    LaunchAndPlay();
    room = hub->currentTrialObject->GetComponentInChildren<game::TimeRoom>();
    ASSERT_NE(room, nullptr);
  }
  void Press(int n = 1) {
    for (int i = 0; i < n; ++i) grid->OnTileClickedEvent.Raise(nullptr);
  }
  int Humans() const { return static_cast<int>(room->movingObjects.size()); }
  engine::SceneObject* Human(int i) const { return room->movingObjects[static_cast<size_t>(i)].gameObject.Get(); }

  game::TileConfig catalogue;
  engine::Template* figureTemplate = nullptr;
  game::AutoMatchGridManager* grid = nullptr;
  game::TimeRoom* room = nullptr;

 private:
  game::TimeRoom* protoRoom_ = nullptr;
};

// As the game stands no one hands the room a grid: after its first frame it has no figures, an
// empty timer, its own floor material, and presses on the grid leave it alone. A time back still
// empties both images, writes "0" and plays the timer links' back animations.
TEST_F(TimeRoomTest, WithoutAGridTheRoomStaysInert) {
  Play();
  engine::MeshRenderer* floor = room->floorMeshRenderer.Get();
  EXPECT_EQ(floor->GetSharedMaterial(0), nullptr);
  EXPECT_TRUE(room->IsInert());
  EXPECT_EQ(room->requiredHumansToSave, 10);
  Press(30);
  Seconds(3.f);
  EXPECT_EQ(Humans(), 0);
  EXPECT_EQ(room->timer, 0.f);
  EXPECT_EQ(room->timerFillAmount, 0);
  EXPECT_TRUE(room->killAll);
  EXPECT_EQ(room->timerText->text, "template");
  room->StepBack();
  EXPECT_EQ(room->timerText->text, "0");
  EXPECT_EQ(room->timerImage->fillAmount, 0.f);
  EXPECT_EQ(room->timerImageFake->fillAmount, 0.f);
}

// Given a grid at the easiest row: step 1, two figures, speed 1. The label follows the fill, reads
// "100" at the release and still after it until the next press; the figures die, the gas plays,
// and 2 s later two fresh figures come.
TEST_F(TimeRoomTest, GivenAGridTheTimerFillsKillsAndTheRoomRefills) {
  Play();
  room->SetGridManager(grid);
  EXPECT_FALSE(room->IsInert());
  EXPECT_EQ(room->timerFillAmount, 1);
  EXPECT_EQ(room->maxObjectCount, 2);
  EXPECT_FLOAT_EQ(room->moveSpeed, 1.f);
  EXPECT_EQ(room->floorMeshRenderer->GetSharedMaterial(0), hub->floorMeshRenderer1->GetMaterial(0));
  EXPECT_EQ(Humans(), 0);
  Seconds(1.f);
  ASSERT_EQ(Humans(), 2);
  engine::StateAnimator* animator = Human(0)->GetComponent<engine::StateAnimator>();
  EXPECT_TRUE(animator->IsCurrent("run"));

  Press(50);
  EXPECT_FLOAT_EQ(room->timerImageFake->fillAmount, 0.5f);
  Seconds(2.f);
  EXPECT_EQ(room->timerText->text, "46");  // the gap closes by frame time / 0.8 a frame
  Press(60);  // the target stops at the capacity
  EXPECT_FLOAT_EQ(room->targetTimerValue, 100.f);
  Seconds(5.f);
  EXPECT_EQ(humans->deadHumans, 2);
  EXPECT_EQ(Humans(), 0);
  EXPECT_EQ(room->timerText->text, "100");
  EXPECT_EQ(room->timer, 0.f);
  EXPECT_EQ(room->timerImageFake->fillAmount, 0.f);
  EXPECT_TRUE(room->gazFx[0]->IsAlive());
  Seconds(1.f);
  EXPECT_EQ(room->timerText->text, "100");
  EXPECT_EQ(Humans(), 2);
  Press();
  Frames(1);
  EXPECT_EQ(room->timerText->text, "1");
}

// Never more figures than maxObjectCount, nor than the level still needs; the "enough" line is
// written when the count changes, not every frame (fault mended). A killed figure is replaced.
TEST_F(TimeRoomTest, FiguresAreCappedByTheLevelsNeed) {
  Play();
  humans->savedHumans = 9;
  room->SetGridManager(grid);
  Seconds(1.5f);
  EXPECT_EQ(Humans(), 1);
  EXPECT_EQ(log.Count("Достаточно стикменов"), 1);
  humans->savedHumans = 10;
  Seconds(0.5f);
  EXPECT_EQ(log.Count("Достаточно стикменов"), 2);
  humans->savedHumans = 8;
  Seconds(0.5f);
  EXPECT_EQ(Humans(), 2);
  Human(0)->GetComponent<game::Stickman>()->KillStickman(true);
  Frames(2);
  EXPECT_EQ(Humans(), 2);
  EXPECT_EQ(humans->deadHumans, 1);
}

// Fault mended: a figure never steps past its target; reaching it (within 0.1) it takes a new
// random point at once. Walking, it turns towards its direction, its model's forward leading.
TEST_F(TimeRoomTest, FiguresWalkToTheirTargetsAndTurnTowardsThem) {
  levelRoom()->minMoveSpeed = levelRoom()->maxMoveSpeed = 5000.f;  // more than the rectangle a frame
  levelRoom()->minZ = levelRoom()->maxZ = 1.f;
  levelRoom()->objectForward = {1, 0, 0};
  Play();
  room->SetGridManager(grid);
  Seconds(1.f);
  ASSERT_EQ(Humans(), 2);
  for (int frame = 0; frame < 30; ++frame) {
    const engine::Vector3 target = room->movingObjects[0].targetPosition;
    Frames(1);
    EXPECT_LT(engine::Vector3::Distance(Human(0)->transform.Position(), target), 1e-3f);
  }
  room->moveSpeed = 1.f;
  room->movingObjects[0].targetPosition = {-4, 0, 1};
  Human(0)->transform.SetPosition({4, 0, 1});
  Seconds(1.5f);
  const engine::Vector3 facing = Human(0)->transform.Rotation() * engine::Vector3(1, 0, 0);
  EXPECT_NEAR(facing.x, -1.f, 0.02f);
}

// With a rectangle of no size every point is the same: the figures stand where they came.
TEST_F(TimeRoomTest, ARectangleOfNoSizeKeepsFiguresStill) {
  levelRoom()->minX = levelRoom()->maxX = 1.f;
  levelRoom()->minZ = levelRoom()->maxZ = 1.f;
  Play();
  room->SetGridManager(grid);
  Seconds(1.1f);
  ASSERT_EQ(Humans(), 2);
  const engine::Vector3 at = Human(1)->transform.Position();
  Seconds(1.f);
  EXPECT_EQ(Human(1)->transform.Position(), at);
  EXPECT_EQ(at, engine::Vector3(1, 0, 1));
}

// A time back always takes two steps off the target, whatever the hub's timerStapBack says, and
// stops the fill once the target is empty.
TEST_F(TimeRoomTest, ATimeBackTakesTwoSteps) {
  Play();
  hub->timerStapBack = 5;
  room->SetGridManager(grid);
  Press(10);
  room->StepBack();
  EXPECT_FLOAT_EQ(room->targetTimerValue, 8.f);
  EXPECT_FLOAT_EQ(room->timerImageFake->fillAmount, 0.08f);
  room->StepBack();
  room->StepBack();
  room->StepBack();
  room->StepBack();
  EXPECT_EQ(room->targetTimerValue, 0.f);
  EXPECT_EQ(room->timer, 0.f);
  EXPECT_FALSE(room->timerCoroutine);
}

// Difficulty index 24 of 50 rows (t = 24/49): step 5, three figures (from 3.47), speed 1.98.
TEST_F(TimeRoomTest, TheDifficultySetsStepCountAndSpeed) {
  difficulty->globalDifficultyLevel = 24;
  Play();
  room->SetGridManager(grid);
  EXPECT_EQ(room->timerFillAmount, 5);
  EXPECT_EQ(room->maxObjectCount, 3);
  EXPECT_NEAR(room->moveSpeed, 1.98f, 0.005f);
  EXPECT_TRUE(log.Contains("Настройки сложности применены: timerFillAmount=5, maxObjectCount=3"));
}

// Any editor values: inverted or non-finite rectangles, speeds and capacities, counts far beyond
// any level. Figures stay within what the level needs, and nothing faults.
class TimeRoomFuzzTest : public TimeRoomTest, public testing::WithParamInterface<int> {};

TEST_P(TimeRoomFuzzTest, AnyEditorValuesKeepTheRoomWithinBounds) {
  engine::Random::SetSeed(static_cast<uint64_t>(GetParam()));
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  auto pick = [](std::initializer_list<float> v) {
    return *(v.begin() + engine::Random::Range(0, static_cast<int>(v.size())));
  };
  game::TimeRoom& r = *levelRoom();
  r.minX = pick({-4.f, 4.f, kNan, -kInf});
  r.maxX = pick({4.f, -4.f, kInf});
  r.minZ = pick({0.f, kNan});
  r.maxZ = pick({2.f, -2.f});
  r.minMoveSpeed = pick({1.f, -3.f, kNan, kInf});
  r.maxMaxObjectCount = pick({5.f, 1e9f, kInf, -4.f});
  r.minMaxObjectCount = pick({2.f, 1e9f, kNan});
  r.initialTime = pick({100.f, 0.f, -50.f, kNan});
  r.maxTimerFillAmount = 2000000000;
  r.objectForward = engine::Vector3::Zero();
  r.rotationSpeed = pick({5.f, kNan, -kInf});
  difficulty->globalDifficultyLevel = 30;
  Play();
  room->SetGridManager(grid);
  for (int i = 0; i < 40; ++i) {
    Press(engine::Random::Range(0, 40));
    if (i % 7 == 0) room->StepBack();
    Seconds(0.1f);
    EXPECT_LE(Humans(), std::max(room->requiredHumansToSave - humans->savedHumans, 0));
  }
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, " on '"));
}
INSTANTIATE_TEST_SUITE_P(Seeds, TimeRoomFuzzTest, testing::Range(1, 13));

}  // namespace

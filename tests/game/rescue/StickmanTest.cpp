#include "game/rescue/Stickman.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "game/rescue/RescueFixture.h"
#include "game/rescue/RunnerVanish.h"
#include "game/rescue/StickmanRun.h"

namespace {

using engine::HapticType;

// A figure standing in a room at (1, 0, 3), with blood and running-copy templates, under a level
// template's copy; the room's removal callback records what it was handed.
class StickmanTest : public RescueFixture {
 protected:
  void SetUp() override {
    RescueFixture::SetUp();
    humans->Initialize(5, 5);
    bloodParticles = &Prototype("BloodParticles");
    bloodFloor = &Prototype("BloodFloor");
    run = &Prototype("Runner", true);

    auto& room = scene.CreateObject("Room", &hub->currentTrialObject->transform);
    auto& o = scene.CreateObject("Figure", &room.transform);
    o.tag = "Stickman";
    o.transform.SetPosition(engine::Vector3(1, 0, 3));
    figure = &o.AddComponent<game::Stickman>();
    figure->bloodParticles = bloodParticles;
    figure->bloodFloor = bloodFloor;
    figure->sticknanRun = run;
    figure->removeObjectAction = [this](engine::SceneObject& handed) { removed.push_back(&handed); };
  }

  engine::Template& Prototype(const std::string& name, bool runs = false) {
    auto& proto = prototypes.CreateObject(name);
    if (runs) proto.AddComponent<game::StickmanRun>();
    templates.push_back(std::make_unique<engine::Template>(proto));
    return *templates.back();
  }
  // Copies at the top level of the scene by name.
  int AtTop(const std::string& name) const {
    int n = 0;
    for (const engine::Transform* r : scene.Roots())
      if (r->Owner().name == name && !r->Owner().IsDestroyed()) ++n;
    return n;
  }

  engine::Template* bloodParticles = nullptr;
  engine::Template* bloodFloor = nullptr;
  engine::Template* run = nullptr;
  game::Stickman* figure = nullptr;
  std::vector<engine::SceneObject*> removed;
};

// A hammer and a skull in one frame, or two skulls of one group, reach the same figure before its
// removal: only the first call counts.
TEST_F(StickmanTest, AFigureIsKilledOrSavedOnce) {
  struct Case {
    const char* ops;  // k: KillStickman(true), s: SaveStickman(true), q: KillStickman(false)
    int dead, saved, blood, runners;
  };
  const Case cases[] = {
      {"k", 1, 0, 1, 0},  {"kk", 1, 0, 1, 0}, {"ks", 1, 0, 1, 0},
      {"s", 0, 1, 0, 1},  {"ss", 0, 1, 0, 1}, {"sk", 0, 1, 0, 1},
      {"qk", 0, 0, 1, 0},  // a silent kill counts nothing and still ends the figure
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ops);
    // A fresh figure for each case: the previous one was handed to the room.
    auto& o = scene.CreateObject("Figure", figure->Owner().transform.Parent());
    o.tag = "Stickman";
    o.transform.SetPosition(engine::Vector3(1, 0, 3));
    auto& f = o.AddComponent<game::Stickman>();
    f.bloodParticles = bloodParticles;
    f.bloodFloor = bloodFloor;
    f.sticknanRun = run;
    f.removeObjectAction = figure->removeObjectAction;
    humans->Initialize(5, 5);
    engine::Haptics::ClearRecorded();
    removed.clear();
    Frames(1);
    const int bloodBefore = AtTop("BloodParticles"), floorBefore = AtTop("BloodFloor"), runBefore = AtTop("Runner");

    for (char op : std::string(c.ops)) {
      if (op == 's') {
        f.SaveStickman(true);
      } else {
        f.KillStickman(op == 'k');
      }
    }
    EXPECT_EQ(humans->deadHumans, c.dead);
    EXPECT_EQ(humans->savedHumans, c.saved);
    EXPECT_EQ(Haptic(HapticType::Failure) + Haptic(HapticType::Success), c.dead + c.saved);
    EXPECT_EQ(AtTop("BloodParticles") - bloodBefore, c.blood);
    EXPECT_EQ(AtTop("BloodFloor") - floorBefore, c.blood);
    EXPECT_EQ(AtTop("Runner") - runBefore, c.runners);
    EXPECT_EQ(removed, std::vector<engine::SceneObject*>{&o});
    scene.Destroy(o);
  }
}

TEST_F(StickmanTest, BloodAndTheRunnerStartWhereTheFigureStoodAndOutliveTheLevel) {
  figure->KillStickman(true);
  engine::SceneObject* blood = nullptr;
  for (engine::Transform* r : scene.Roots())
    if (r->Owner().name == "BloodFloor") blood = &r->Owner();
  ASSERT_NE(blood, nullptr);
  EXPECT_EQ(blood->transform.Parent(), nullptr);
  EXPECT_EQ(blood->transform.Position(), engine::Vector3(1, 0, 3));

  // Saved without a room: the figure goes itself, its copy runs to z = 20 at 6.67 per second.
  auto& o = scene.CreateObject("Other", &hub->currentTrialObject->transform);
  o.transform.SetPosition(engine::Vector3(-2, 1, 4));
  auto& other = o.AddComponent<game::Stickman>();
  other.sticknanRun = run;
  engine::Ref<engine::SceneObject> saved(o);
  other.SaveStickman(true);
  engine::SceneObject* runner = nullptr;
  for (engine::Transform* r : scene.Roots())
    if (r->Owner().name == "Runner") runner = &r->Owner();
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->transform.Position(), engine::Vector3(-2, 1, 4));

  // Killed without a room, a figure stays for its caller to remove.
  auto& lone = scene.CreateObject("Lone", &hub->currentTrialObject->transform);
  engine::Ref<engine::SceneObject> loneRef(lone);
  lone.AddComponent<game::Stickman>().KillStickman(true);
  EXPECT_FALSE(lone.IsDestroyed());
  EXPECT_EQ(humans->deadHumans, 2);

  engine::Ref<engine::SceneObject> stain(blood);
  engine::Ref<engine::SceneObject> alive(runner);
  scene.Destroy(*hub->currentTrialObject);
  Frames(1);
  EXPECT_FALSE(saved);
  EXPECT_FALSE(loneRef);  // with the template only
  EXPECT_TRUE(stain);
  EXPECT_TRUE(alive);
  Seconds(1.f);
  ASSERT_TRUE(alive);
  EXPECT_NEAR(engine::Vector3::Distance(runner->transform.Position(), engine::Vector3(-2, 0, 20)),
              std::sqrt(1.f + 16.f * 16.f) - 6.67f, 0.1f);
  Seconds(2.f);
  EXPECT_FALSE(alive);
}

TEST_F(StickmanTest, OnlyASawKillsOnContact) {
  auto& wall = scene.CreateObject("Wall");
  wall.tag = "Stickman";
  figure->OnTriggerContact(wall.AddComponent<engine::BoxCollider>());
  EXPECT_EQ(humans->deadHumans, 0);
  auto& saw = scene.CreateObject("Saw");
  figure->OnTriggerContact(saw.AddComponent<engine::BoxCollider>());
  EXPECT_EQ(humans->deadHumans, 1);
  EXPECT_EQ(removed.size(), 1u);
}

}  // namespace

// A running copy disappears from view once it has passed through its room's back wall (the
// farthest solid ahead, not the furniture before it) and still runs on to z = 20; with no wall
// ahead it shows all the way.
TEST_F(StickmanTest, TheRunnerVanishesBehindTheBackWall) {
  for (const bool walled : {true, false}) {
    SCOPED_TRACE(walled ? "a room with a back wall" : "nothing ahead");
    std::vector<engine::SceneObject*> solids;
    if (walled) {
      for (const auto& [z, depth] : {std::pair{3.8f, 0.4f}, std::pair{6.f, 0.3f}}) {
        auto& solid = scene.CreateObject("Solid");
        solid.transform.SetLocalPosition({1, 1, z});
        solid.AddComponent<engine::BoxCollider>().size = {7, 2.2f, depth};
        solids.push_back(&solid);
      }
    }
    auto& runner = scene.CreateObject("Runner");
    runner.transform.SetLocalPosition({1, 0, 3});
    runner.AddComponent<game::StickmanRun>();
    runner.AddComponent<game::RunnerVanish>();
    auto& look = scene.CreateObject("Look", &runner.transform);
    engine::Ref<engine::SceneObject> alive(runner);
    float shownUpTo = 3.f;
    while (alive && runner.transform.Position().z < 19.f) {
      Frames(1);
      if (look.ActiveSelf()) shownUpTo = runner.transform.Position().z;
    }
    // The wall's near face is at 5.85: shown through it, gone half a unit past it.
    if (walled) {
      EXPECT_NEAR(shownUpTo, 6.35f, 0.15f);
    } else {
      EXPECT_GT(shownUpTo, 18.9f);
    }
    Seconds(1.f);
    EXPECT_FALSE(alive);
    for (engine::SceneObject* s : solids) scene.Destroy(*s);
    Frames(1);
  }
}

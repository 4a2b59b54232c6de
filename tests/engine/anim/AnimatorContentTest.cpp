/*
 * Takes one template from a JSON file to two running copies and checks that the animation,
 * particles, physics and spline each got their settings from the content. The fixture registers
 * the classes and writes the file, the test loads it once and spawns it twice, then runs enough
 * frames for the clip and the burst to end. A probe component on each copy's root counts the calls
 * that the clip's event and the burst's end make. Exact counts per copy show both a missing call
 * and one that went to the other copy.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/anim/AnimClasses.h"
#include "engine/anim/ParticleBurst.h"
#include "engine/anim/StateAnimator.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/spline/SplineClasses.h"
#include "engine/spline/SplinePath.h"
#include "support/EngineFixture.h"

namespace {

class ContentProbe : public engine::Component {
 public:
  int hits = 0, done = 0;
  void Hit() { ++hits; }
  void Done() { ++done; }
  static void Describe(engine::ClassBuilder<ContentProbe>& b) {
    // These strings are what the template's "method" and "component" entries refer to, so a rename
    // here must be made in kTemplate too.
    b.Name("ContentProbe").Method("Hit", &ContentProbe::Hit).Method("Done", &ContentProbe::Done);
  }
};

// One template with every moving part, loaded from a file and spawned twice: what content sets
// arrives in each copy, and each copy's wiring points into that copy.
constexpr const char* kTemplate = R"({"class": "Template", "root": {
  "name": "Hammer",
  "components": [
    {"class": "BoxCollider", "fields": {"trigger": true, "center": [0, 1, 0], "size": [1, 2, 1]}},
    {"class": "RigidBody", "fields": {"kinematic": true, "mass": 2}},
    {"class": "ContentProbe"},
    {"class": "StateAnimator", "fields": {"defaultState": "hit", "states": [
      {"name": "hit", "duration": 0.5, "loop": false,
       "tracks": [{"path": "Head", "property": "position",
                   "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, -1, 0]}]}],
       "events": [{"time": 0.25, "method": "Hit"}]}]}},
    {"class": "SplinePath", "fields": {"splines": [{"points": [[0, 0, 0], [3, 0, 0]]}]}}
  ],
  "children": [
    {"name": "Head"},
    {"name": "Fx", "components": [{"class": "ParticleBurst", "fields": {
      "burstCount": 3, "lifetimeMin": 0.1, "lifetimeMax": 0.1, "duration": 0.05,
      "colorStart": "#FF0000", "onFinished": [{"target": "", "component": "ContentProbe", "method": "Done"}]}}]}
  ]}})";

class AnimatorContentTest : public testing_support::EngineFixture {
 protected:
  // The process id keeps test processes running at the same time out of each other's directory.
  // The classes are registered before the test loads the template that names them.
  AnimatorContentTest() : dir(std::filesystem::temp_directory_path() / ("tr-anim-" + std::to_string(::getpid()))) {
    engine::PhysicsClasses::Register();
    engine::AnimClasses::Register();
    engine::SplineClasses::Register();
    engine::RegisterClass<ContentProbe>();
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "hammer.json") << kTemplate;
  }
  ~AnimatorContentTest() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(AnimatorContentTest, SpawnedCopiesCarryWhatContentSet) {
  engine::AssetDatabase db(dir.string());
  auto& hammer = db.Load<engine::Template>("hammer");
  engine::SceneObject& a = engine::Spawn(hammer, {0, 0, 0}, engine::Quaternion::Identity());
  engine::SceneObject& b = engine::Spawn(hammer, {10, 0, 0}, engine::Quaternion::Identity());
  // Must outlast the 0.5 second clip, whose event is due at 0.25, and the burst with its 0.1
  // second particles.
  Frames(120);
  for (engine::SceneObject* o : {&a, &b}) {
    auto* probe = o->GetComponent<ContentProbe>();
    // Exactly one, as the clip doesn't loop; a call wired to the wrong copy would give 2 on one
    // probe and 0 on the other.
    EXPECT_EQ(probe->hits, 1);
    EXPECT_EQ(probe->done, 1);  // the burst's bound call reached its own copy's probe
    EXPECT_EQ(o->GetComponent<engine::StateAnimator>()->CurrentState(), "hit");
    // The finished clip holds its last key, y = -1 at 0.5 seconds.
    EXPECT_FLOAT_EQ(o->transform.Find("Head")->localPosition.y, -1.f);
    EXPECT_FLOAT_EQ(o->GetComponent<engine::RigidBody>()->mass, 2.f);
    EXPECT_TRUE(o->GetComponent<engine::RigidBody>()->kinematic);
    EXPECT_NEAR(o->GetComponent<engine::SplinePath>()->Length(), 3.f, 1e-4f);
    EXPECT_EQ(o->transform.Find("Fx")->Owner().GetComponent<engine::ParticleBurst>()->colorStart, engine::Color(1, 0, 0));
  }
  engine::RayHit hit;
  // The ray starts at y = 5 above the second copy, at x = 10; the first copy's box spans only x
  // -0.5 to 0.5. The collider is a trigger, so this also relies on Raycast reporting triggers.
  ASSERT_TRUE(engine::PhysicsWorld::Raycast(&scene, {10, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(&hit.collider->Owner(), &b);
  EXPECT_NEAR(hit.distance, 3.f, 1e-5f);  // the box reaches y = 2
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/StateAnimator.h"
#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "game/rescue/TimerAnimation.h"
#include "game/rescue/TimerLink.h"
#include "game/rescue/TimerLinkManager.h"
#include "tests/game/field/FieldFixture.h"

namespace {

using engine::SceneObject;

// Stands for a room's time back.
class StepBackCounter : public engine::Component {
 public:
  int steps = 0;
  void StepBack() { ++steps; }
  static void Describe(engine::ClassBuilder<StepBackCounter>& b) {
    // The template's binding finds this type and method by these two strings, so a rename has to
    // reach both places.
    b.Name("StepBackCounter").Method("StepBack", &StepBackCounter::StepBack);
  }
};

// The field's scene with the timer-link manager and a level object holding two timer displays.
class TimerLinkTest : public FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    Build();
    scene.BeginBuild();
    managerObject = &scene.CreateObject("TimerLinks");
    manager = &managerObject->AddComponent<game::TimerLinkManager>();
    hub->timerLinkManager = manager;
    level = &scene.CreateObject("Level");
    first = &Display("First");
    second = &Display("Second");
    scene.EndBuild();
    Frames(1);  // the manager subscribes, the displays register
    Layout({"abcab",
            "bcabc",
            "cabca",
            "abcab",
            "bcabc"});
  }
  game::TimerAnimation& Display(const std::string& name) {
    auto& o = scene.CreateObject(name, &level->transform);
    auto& animator = o.AddComponent<engine::StateAnimator>();
    // The tests tell the outcomes apart by state name, so "Forward" and "Back" must match what the
    // displays play.
    for (const char* state : {"idle", "Forward", "Back"}) {
      engine::AnimState s;
      s.name = state;
      animator.states.push_back(s);
    }
    auto& display = o.AddComponent<game::TimerAnimation>();
    display.timerAnimator = &animator;
    return display;
  }
  static engine::StateAnimator& AnimatorOf(game::TimerAnimation& t) { return *t.timerAnimator; }

  SceneObject* managerObject = nullptr;
  game::TimerLinkManager* manager = nullptr;
  SceneObject* level = nullptr;
  // Plain pointers into the scene: once second's object is destroyed, only first may be read.
  game::TimerAnimation* first = nullptr;
  game::TimerAnimation* second = nullptr;
};

// One scene is carried through in order, each step building on the list and the animator states
// left by the one before.
TEST_F(TimerLinkTest, EveryTapPlaysForwardOnEachRegisteredDisplayUntilTheManagerIsSwitchedOff) {
  ASSERT_EQ(manager->timerAnimations.size(), 2u);
  manager->RegisterTimerLink(first);  // already there
  game::TimerAnimation* stranger = &Display("Stranger");
  manager->UnregisterTimerLink(stranger);  // never registered (its first frame is still to come)
  ASSERT_EQ(manager->timerAnimations.size(), 2u);
  EXPECT_EQ(manager->timerAnimations[0], first);
  // Gone before its first frame, so it never registers and the later count of 1 stands for first
  // alone.
  scene.Destroy(stranger->Owner());

  field->HandleTileClick(0, 0);
  EXPECT_TRUE(AnimatorOf(*first).IsCurrent("Forward"));
  EXPECT_TRUE(AnimatorOf(*second).IsCurrent("Forward"));
  // Lets the state's time run on, so that a value under 0.01 s after the next tap can only mean a
  // restart.
  Seconds(0.25f);
  field->HandleTileClick(1, 1);  // every tap starts it over
  EXPECT_LT(AnimatorOf(*first).StateTime(), 0.01f);

  manager->TimerBackAnimations();
  EXPECT_TRUE(AnimatorOf(*first).IsCurrent("Back"));
  EXPECT_TRUE(AnimatorOf(*second).IsCurrent("Back"));

  // A destroyed display leaves the list.
  scene.Destroy(second->Owner());
  Frames(1);
  ASSERT_EQ(manager->timerAnimations.size(), 1u);

  // Switched off once, the manager stays off the taps.
  managerObject->SetActive(false);
  managerObject->SetActive(true);
  Frames(1);
  field->HandleTileClick(2, 2);
  // Still "Back" from TimerBackAnimations; a manager listening again would have put "Forward"
  // here.
  EXPECT_TRUE(AnimatorOf(*first).IsCurrent("Back"));
}

// The level template's binding reaches its room in the copy; the forward event is a separate
// binding.
TEST_F(TimerLinkTest, TimerBackReachesTheMethodBoundInTheTemplate) {
  auto& proto = prototypes.CreateObject("Level_Hammer");
  auto& protoRoom = prototypes.CreateObject("Room", &proto.transform);
  protoRoom.AddComponent<StepBackCounter>();
  auto& protoLink = proto.AddComponent<game::TimerLink>();
  // Bound to the prototype's own room; the spawned copy has to point the call at its own child
  // instead.
  protoLink.TimerBackFunction.AddCall({&protoRoom, "StepBackCounter", "StepBack", engine::MethodArg{}});
  engine::Template levelTemplate(proto);

  SceneObject& copy = engine::Spawn(levelTemplate);
  auto* link = copy.GetComponent<game::TimerLink>();
  auto* room = copy.transform.Find("Room")->Owner().GetComponent<StepBackCounter>();
  ASSERT_NE(link, nullptr);
  ASSERT_NE(room, nullptr);
  // Called first, while the count is 0, so the 1 below comes from TimerBack alone.
  link->TimerForward();
  EXPECT_EQ(room->steps, 0);
  link->TimerBack();
  EXPECT_EQ(room->steps, 1);
  // A count here would mean the copy still calls into the template.
  EXPECT_EQ(protoRoom.GetComponent<StepBackCounter>()->steps, 0);
}

}  // namespace

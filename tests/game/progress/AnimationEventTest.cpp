/*
 * Runs AnimationEvent in two ways: an animator's clip events name its methods at set times, and a
 * table of cases calls its removal methods through member pointers. Results are read from the
 * objects themselves, active, hidden or gone, after enough frames or a flush.
 */
#include <gtest/gtest.h>

#include "engine/anim/StateAnimator.h"
#include "engine/core/SceneObject.h"
#include "game/progress/AnimationEvent.h"
#include "support/EngineFixture.h"

namespace {

using engine::Ref;
using engine::SceneObject;

class AnimationEventTest : public testing_support::EngineFixture {};

// The way content uses it: clip events fire the wired event and, at the clip's end, hide the
// object (the level-up label hides itself like this).
TEST_F(AnimationEventTest, ClipEventsFireTheWiredEventAndHideTheObject) {
  auto& label = scene.CreateObject("Label");
  auto& flag = scene.CreateObject("Flag");
  flag.SetActive(false);
  auto& animator = label.AddComponent<engine::StateAnimator>();
  engine::AnimState state;
  state.name = "Play";
  state.duration = 0.5f;
  state.events = {{0.25f, "PlayEvent"}, {0.5f, "DeactivateObject"}};
  animator.states = {state};
  auto& events = label.AddComponent<game::AnimationEvent>();
  events.myEvent.AddCall({&flag, "SceneObject", "SetActive", engine::MethodArg{true}});

  Frames(20);  // 1/6 s
  EXPECT_FALSE(flag.ActiveSelf());
  EXPECT_TRUE(label.ActiveSelf());
  // Forty frames make 1/3 s, past the event at 0.25 s but short of the one at 0.5 s, so the flag
  // is on and the label still shows.
  Frames(20);
  EXPECT_TRUE(flag.ActiveSelf());
  EXPECT_TRUE(label.ActiveSelf());
  Frames(25);
  EXPECT_FALSE(label.ActiveSelf());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

TEST_F(AnimationEventTest, RemovalsTakeTheObjectOrItsParent) {
  struct Case {
    const char* name;
    bool hasParent;
    void (game::AnimationEvent::*operation)();
    bool parentGone, selfGone;
  };
  // Removing the parent takes the child with it; without a parent the call must leave the object
  // in place.
  const Case cases[] = {
      {"RemoveObject", true, &game::AnimationEvent::RemoveObject, false, true},
      {"RemoveParentObject", true, &game::AnimationEvent::RemoveParentObject, true, true},
      {"RemoveParentObject at the root", false, &game::AnimationEvent::RemoveParentObject, false, false},
  };
  for (const Case& c : cases) {
    // A Ref tests false once its object is destroyed, so both can still be asked after the flush.
    Ref<SceneObject> parent = &scene.CreateObject("Parent");
    Ref<SceneObject> self = &scene.CreateObject("Self", c.hasParent ? &parent->transform : nullptr);
    auto& events = self->AddComponent<game::AnimationEvent>();
    (events.*c.operation)();
    scene.FlushDestroyed();
    EXPECT_EQ(!parent, c.parentGone) << c.name;
    EXPECT_EQ(!self, c.selfGone) << c.name;
  }
}

}  // namespace

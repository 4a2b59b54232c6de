/*
 * Loads templates from the test data and checks the prototype trees they hold: a nested template
 * takes the outer one's overrides and gets handles of its own, its source stays as loaded, and
 * prototypes sit in a scene apart from the live one.
 */
#include <gtest/gtest.h>

#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/content/ContentTestClasses.h"

using content_test::Journal;
using content_test::Probe;

namespace {

class TemplateTest : public content_test::ContentFixture {};

TEST_F(TemplateTest, NestedTemplateTakesItsOverridesAndKeepsItsSourceIntact) {
  const auto& room = db.Load<engine::Template>("templates/room");
  const auto& lock = db.Load<engine::Template>("templates/lock");
  EXPECT_EQ(&db.Load<engine::Template>("templates/room"), &room);  // loaded once

  const engine::SceneObject& r = room.Root();
  ASSERT_EQ(r.transform.ChildCount(), 2);
  const engine::SceneObject& front = r.transform.GetChild(0)->Owner();
  EXPECT_EQ(front.name, "FrontLock");  // the instance's name over the template's
  EXPECT_EQ(front.tag, "Lock");        // the template's own values stay where not overridden
  EXPECT_EQ(front.transform.localPosition, engine::Vector3(2, 0, 0));
  EXPECT_FALSE(r.transform.GetChild(1)->Owner().ActiveSelf());

  auto* frontProbe = front.GetComponent<Probe>();
  auto* door = front.transform.Find("Door")->Owner().GetComponent<Probe>();
  EXPECT_FALSE(frontProbe->Enabled());
  // 7 is the room's value for the door; the lock template itself has 1, as read below.
  EXPECT_EQ(door->i, 7);
  // The nested copy's own handles point into the copy, not into the lock template.
  EXPECT_EQ(frontProbe->object.Get(), &door->Owner());
  EXPECT_EQ(frontProbe->onHit.Calls().at(0).target.Get(), &door->Owner());
  EXPECT_EQ(r.GetComponent<Probe>()->probe.Get(), door);

  const engine::SceneObject& source = lock.Root();
  // Had the overrides been written into the lock template instead of a copy, these would read
  // disabled, 7 and (2, 0, 0).
  EXPECT_TRUE(source.GetComponent<Probe>()->Enabled());
  EXPECT_EQ(source.transform.Find("Door")->Owner().GetComponent<Probe>()->i, 1);
  EXPECT_EQ(source.transform.localPosition, engine::Vector3(0, 0, 0));
}

TEST_F(TemplateTest, PrototypesNeverRun) {
  const auto& pair = db.Load<engine::Template>("templates/journaled");
  // Frames of the live scene go by first, so a prototype that had got into it would have journaled
  // its callbacks.
  Frames(2);
  EXPECT_TRUE(Journal::Take().empty());
  EXPECT_FALSE(pair.Root().GetScene()->IsLive());
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

}  // namespace

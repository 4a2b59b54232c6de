/*
 * Loads whole scene files into the live test scene and checks, through the callback journal and
 * the object count, when components come alive and that a failed load adds nothing.
 */
#include <gtest/gtest.h>

#include "engine/content/SceneFile.h"
#include "engine/core/Scene.h"
#include "engine/content/ContentTestClasses.h"

using content_test::Journal;
using content_test::Probe;
using V = std::vector<std::string>;

namespace {

class ContentSceneTest : public content_test::ContentFixture {};

TEST_F(ContentSceneTest, LoadsInOneBuildWithEveryCreationBeforeAnyFirstFrame) {
  auto roots = engine::LoadSceneFile(scene, "scenes/order", db);
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[1]->name, "B");
  EXPECT_EQ(Journal::Take(), (V{"a:OnCreated peer=child", "a:OnActivated", "a1:OnCreated", "a1:OnActivated",
                                "root:OnCreated peer=child", "root:OnActivated", "child:OnCreated",
                                "child:OnActivated", "off:OnCreated"}));
  // Handles point at the live objects.
  auto* c = scene.Find("C")->GetComponent<Probe>();
  EXPECT_EQ(c->object.Get(), scene.Find("A/A1"));
  // Switches B off before its first frame, so root and child, already created and activated, are
  // missing from the next journal.
  c->onHit.Invoke();
  EXPECT_FALSE(scene.Find("B")->ActiveSelf());
  EXPECT_EQ(scene.ObjectCount(), 6u);

  Frames(1);
  EXPECT_EQ(Journal::Take(), (V{"a:OnFirstFrame", "a1:OnFirstFrame"}));  // B was just deactivated
}

TEST_F(ContentSceneTest, AFaultyFileLeavesTheSceneUntouched) {
  scene.CreateObject("Existing");
  EXPECT_THROW(engine::LoadSceneFile(scene, "scenes/broken", db), engine::ContentError);
  EXPECT_EQ(scene.ObjectCount(), 1u);
  // A frame is run before the check, so that a component left behind would have had its chance to
  // journal a callback.
  Frames(1);
  EXPECT_TRUE(Journal::Take().empty());
}

}  // namespace

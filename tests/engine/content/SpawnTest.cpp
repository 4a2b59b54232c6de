/*
 * Spawns templates and clones live objects, then checks the handles, values and callback timing of
 * the copies. A handle to something inside the copied tree must lead to its counterpart in the
 * copy, while one that leads outside keeps its target. Independence is shown by changing one copy
 * and then reading the prototype and a later copy. Creation and activation are expected inside the
 * spawn call, and the first-frame step in a following frame.
 */
#include <gtest/gtest.h>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/content/ContentTestClasses.h"

using content_test::Journal;
using content_test::Marker;
using content_test::Probe;
using V = std::vector<std::string>;

namespace {

class SpawnTest : public content_test::ContentFixture {
 protected:
  const engine::Template& Get(const std::string& id) { return db.Load<engine::Template>(id); }
};

TEST_F(SpawnTest, CopyIsIndependentAndItsHandlesPointIntoIt) {
  const auto& room = Get("templates/room");
  // No scene or parent is passed, yet the copy is expected in the fixture's live scene.
  engine::SceneObject& copy = engine::Spawn(room);
  EXPECT_EQ(copy.GetScene(), &scene);
  auto* door = copy.transform.Find("FrontLock/Door")->Owner().GetComponent<Probe>();
  auto* light = &copy.transform.Find("Light")->Owner();
  auto* rootProbe = copy.GetComponent<Probe>();
  // door was found by path inside the copy, so equal pointers show that the handle was remapped,
  // here from the root down into the nested lock.
  EXPECT_EQ(rootProbe->probe.Get(), door);
  EXPECT_EQ(copy.transform.Find("FrontLock")->Owner().GetComponent<Probe>()->object.Get(), &door->Owner());
  EXPECT_FALSE(copy.transform.Find("FrontLock")->Owner().GetComponent<Probe>()->Enabled());
  EXPECT_FALSE(light->ActiveSelf());

  rootProbe->onHit.Invoke();  // wired to the copy's door and light
  // The door starts at 7. Reading 12 here but 7 in the prototype and in the second copy shows that
  // the call reached this copy alone.
  EXPECT_EQ(door->i, 12);
  EXPECT_TRUE(light->ActiveSelf());
  const engine::SceneObject& proto = room.Root();
  EXPECT_EQ(proto.transform.Find("FrontLock/Door")->Owner().GetComponent<Probe>()->i, 7);
  EXPECT_FALSE(proto.transform.Find("Light")->Owner().ActiveSelf());

  engine::SceneObject& second = engine::Spawn(room);
  EXPECT_EQ(second.transform.Find("FrontLock/Door")->Owner().GetComponent<Probe>()->i, 7);
}

TEST_F(SpawnTest, CloneKeepsHandlesToOutsideAndLeavesDestroyedPartsOut) {
  engine::SceneObject& outside = scene.CreateObject("Outside");
  engine::SceneObject& r = scene.CreateObject("R");
  r.tag = "T";
  for (const char* n : {"x", "y", "z"}) scene.CreateObject(n, &r.transform);
  r.transform.GetChild(1)->Owner().SetActive(false);
  auto& probe = r.AddComponent<Probe>();
  probe.i = 4;
  probe.SetEnabled(false);
  // One handle leads out of the tree and the next into it, so the clone has to treat them
  // differently: the first is kept, the second moves to the copy's own x.
  probe.object = &outside;
  probe.transform = &r.transform.GetChild(0)->Owner().transform;
  probe.onHit.AddCall({&outside, "SceneObject", "SetActive", false});
  probe.onHit.AddListener([] {});  // code-added: not content, not copied
  r.AddComponent<Marker>().mark = 3;
  scene.Destroy(r.transform.GetChild(2)->Owner());  // still there until the frame ends

  // Under the original itself: the copy must not copy itself.
  engine::SceneObject& c = engine::Clone(r, &r.transform);
  // x, y, the copy and z, which is destroyed but not yet removed, make 4. The copy has 2, because
  // z is left out.
  EXPECT_EQ(r.transform.ChildCount(), 4);
  EXPECT_EQ(c.name, "R");
  EXPECT_EQ(c.tag, "T");
  ASSERT_EQ(c.transform.ChildCount(), 2);
  EXPECT_EQ(c.transform.GetChild(0)->Owner().name, "x");
  EXPECT_FALSE(c.transform.GetChild(1)->Owner().ActiveSelf());
  auto* cp = c.GetComponent<Probe>();
  EXPECT_FALSE(cp->Enabled());
  EXPECT_EQ(cp->i, 4);
  EXPECT_EQ(cp->object.Get(), &outside);
  EXPECT_EQ(cp->transform.Get(), c.transform.GetChild(0));
  EXPECT_EQ(cp->onHit.Calls().at(0).target.Get(), &outside);
  EXPECT_EQ(cp->onHit.ListenerCount(), 0u);
  EXPECT_EQ(c.GetComponent<Marker>()->mark, 3);
}

TEST_F(SpawnTest, CopyIsWholeBeforeItsCreationAndStartsOnTheNextFrame) {
  const auto& pair = Get("templates/journaled");
  engine::Spawn(pair);
  // Every OnCreated sees the copy's fields already in place; the inactive part is only created.
  EXPECT_EQ(Journal::Take(), (V{"root:OnCreated peer=child", "root:OnActivated", "child:OnCreated",
                                "child:OnActivated", "off:OnCreated"}));
  Frames(1);
  EXPECT_EQ(Journal::Take(), (V{"root:OnFirstFrame", "child:OnFirstFrame"}));
}

// Spawns its template once, from OnFrame.
class FrameSpawner : public engine::Component {
 public:
  const engine::Template* source = nullptr;
  void OnFrame() override {
    // Clearing source after the spawn keeps later frames from adding further copies.
    if (source) engine::Spawn(*source, &GetTransform());
    source = nullptr;
  }
};

TEST_F(SpawnTest, SpawnMidFrameStartsOnTheNextFrame) {
  scene.CreateObject("s").AddComponent<FrameSpawner>().source = &Get("templates/journaled");
  Frames(1);
  // Three OnCreated and two OnActivated, as for a spawn outside a frame, and no OnFirstFrame
  // although the frame was still under way.
  EXPECT_EQ(Journal::Take().size(), 5u);  // created and activated inside the call
  Frames(1);
  EXPECT_EQ(Journal::Take(), (V{"root:OnFirstFrame", "child:OnFirstFrame"}));
}

TEST_F(SpawnTest, SpawnAtAWorldPoseUnderAParent) {
  engine::SceneObject& parent = scene.CreateObject("P");
  // The parent is moved and turned so that world and local poses differ: a rotation wrongly taken
  // as local would end at 90 + 45 = 135 degrees about y instead of 45.
  parent.transform.SetLocalPosition({10, 0, 0});
  parent.transform.SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
  engine::Quaternion rot = engine::Quaternion::Euler(0, 45, 0);
  engine::SceneObject& c = engine::Spawn(Get("templates/lock"), {1, 2, 3}, rot, &parent.transform);
  EXPECT_EQ(c.transform.Parent(), &parent.transform);
  // Compared within a tolerance, since the world pose is recomputed in floats through the
  // parent's.
  EXPECT_LT(engine::Vector3::Distance(c.transform.Position(), {1, 2, 3}), 1e-4f);
  EXPECT_LT(engine::Quaternion::Angle(c.transform.Rotation(), rot), 1e-2f);
}

}  // namespace

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using engine::Component;
using engine::SceneObject;
using testing_support::EngineFixture;
using testing_support::Recorder;

namespace {

class LifecycleTest : public EngineFixture {
 protected:
  LifecycleTest() { Recorder::Journal().clear(); }
  Recorder& Add(SceneObject& o, const std::string& label) {
    Recorder::NextLabel() = label;
    return o.AddComponent<Recorder>();
  }
  std::vector<std::string> Take() {
    auto j = Recorder::Journal();
    Recorder::Journal().clear();
    return j;
  }
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, SceneBuildRunsEveryCreationBeforeAnyFirstFrame) {
  scene.BeginBuild();
  auto& a = scene.CreateObject("a");
  Add(a, "a");
  auto& b = scene.CreateObject("b", &a.transform);
  Add(b, "b");
  EXPECT_TRUE(Take().empty());  // nothing runs inside an open build
  scene.EndBuild();
  EXPECT_EQ(Take(), (V{"a:OnCreated", "a:OnActivated", "b:OnCreated", "b:OnActivated"}));
  Frames(1);
  EXPECT_EQ(Take(), (V{"a:OnFirstFrame", "b:OnFirstFrame", "a:OnFrame", "b:OnFrame", "a:OnAfterFrame",
                       "b:OnAfterFrame"}));
}

// Spawns a child with a Recorder from inside OnFrame.
class Spawner : public Component {
 public:
  void OnFrame() override {
    if (done) return;
    done = true;
    Recorder::NextLabel() = "late";
    auto& o = Owner().GetScene()->CreateObject("late");
    o.AddComponent<Recorder>();
  }
  bool done = false;
};

TEST_F(LifecycleTest, ComponentCreatedMidFrameStartsOnTheNextFrame) {
  scene.CreateObject("s").AddComponent<Spawner>();
  Frames(1);
  EXPECT_EQ(Take(), (V{"late:OnCreated", "late:OnActivated"}));  // no frame steps this frame
  Frames(1);
  EXPECT_EQ(Take(), (V{"late:OnFirstFrame", "late:OnFrame", "late:OnAfterFrame"}));
}

TEST_F(LifecycleTest, ActivationRunsInsideTheCallAndFirstActivationStartsNextFrame) {
  auto& parent = scene.CreateObject("p");
  parent.SetActive(false);
  auto& child = scene.CreateObject("c", &parent.transform);
  Add(child, "c");
  EXPECT_EQ(Take(), (V{"c:OnCreated"}));  // inactive through its parent
  Frames(2);
  EXPECT_TRUE(Take().empty());
  parent.SetActive(true);
  EXPECT_EQ(Take(), (V{"c:OnActivated"}));
  Frames(1);
  EXPECT_EQ(Take(), (V{"c:OnFirstFrame", "c:OnFrame", "c:OnAfterFrame"}));
  parent.SetActive(false);
  EXPECT_EQ(Take(), (V{"c:OnDeactivated"}));
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
}

TEST_F(LifecycleTest, DisabledComponentSkipsFrameStepsOnly) {
  auto& o = scene.CreateObject("o");
  auto& r = Add(o, "r");
  Frames(1);
  Take();
  r.SetEnabled(false);
  EXPECT_EQ(Take(), (V{"r:OnDeactivated"}));
  Frames(1);
  EXPECT_TRUE(Take().empty());
  r.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(Take(), (V{"r:OnActivated", "r:OnFrame", "r:OnAfterFrame"}));  // started once only
}

// A pooled object reused as new: its first-frame step runs again, once, before any further frame
// step; an inactive one waits for its activation.
TEST_F(LifecycleTest, RestartFirstFrameRunsItAgainBeforeTheNextFrameStep) {
  auto& o = scene.CreateObject("o");
  auto& r = Add(o, "r");
  Frames(1);
  Take();
  r.RestartFirstFrame();
  r.RestartFirstFrame();  // once only
  EXPECT_TRUE(Take().empty());
  Frames(2);
  EXPECT_EQ(Take(), (V{"r:OnFirstFrame", "r:OnFrame", "r:OnAfterFrame", "r:OnFrame", "r:OnAfterFrame"}));
  o.SetActive(false);
  r.RestartFirstFrame();
  Frames(1);
  EXPECT_EQ(Take(), (V{"r:OnDeactivated"}));
  o.SetActive(true);
  EXPECT_EQ(Take(), (V{"r:OnActivated"}));
  Frames(1);
  EXPECT_EQ(Take(), (V{"r:OnFirstFrame", "r:OnFrame", "r:OnAfterFrame"}));
  // Restarted and then deactivated before the frame: it waits again for its next activation.
  r.RestartFirstFrame();
  o.SetActive(false);
  Frames(1);
  o.SetActive(true);
  Take();
  Frames(1);
  EXPECT_EQ(Take(), (V{"r:OnFirstFrame", "r:OnFrame", "r:OnAfterFrame"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndAndSafeToRepeat) {
  auto& o = scene.CreateObject("o");
  auto& child = scene.CreateObject("child", &o.transform);
  Add(o, "o");
  Add(child, "child");
  engine::Ref<SceneObject> ref(o), childRef(child);
  Frames(1);
  Take();
  scene.Destroy(o);
  scene.Destroy(o);
  engine::Destroy(&child);
  EXPECT_TRUE(ref);  // still there until the frame ends
  EXPECT_TRUE(o.IsDestroyed());
  scene.Frame(testing_support::kStep);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(ref.WasDestroyed());
  EXPECT_EQ(scene.ObjectCount(), 0u);
  auto j = Take();
  // It still ran its frame, then was deactivated and removed once.
  EXPECT_EQ(std::count(j.begin(), j.end(), "o:OnRemoved"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "child:OnRemoved"), 1);
  EXPECT_EQ(j.back(), "child:OnRemoved");
  EXPECT_THROW((void)ref->name, engine::EditorFault);
}

// A class without frame steps of its own.
class Quiet : public Component {};

// Classes without frame steps drop out of the frame's walks; what is destroyed, oldest and youngest
// alike, is never called again, and the rest keeps its creation order.
TEST_F(LifecycleTest, FrameStepsKeepCreationOrderAndForgetTheRemoved) {
  auto& old = scene.CreateObject("old");
  Add(old, "old");
  old.AddComponent<Quiet>();
  auto& mid = scene.CreateObject("mid");
  mid.AddComponent<Quiet>();
  Add(mid, "mid");
  Frames(2);
  Take();
  scene.Destroy(old);
  scene.Destroy(*mid.GetComponent<Quiet>());
  auto& young = scene.CreateObject("young");
  young.AddComponent<Quiet>();
  Add(young, "young");
  Frames(1);
  EXPECT_EQ(Take(), (V{"young:OnCreated", "young:OnActivated", "young:OnFirstFrame", "old:OnFrame", "mid:OnFrame",
                       "young:OnFrame", "old:OnAfterFrame", "mid:OnAfterFrame", "young:OnAfterFrame",
                       "old:OnDeactivated", "old:OnRemoved"}));
  Frames(1);
  EXPECT_EQ(Take(), (V{"mid:OnFrame", "young:OnFrame", "mid:OnAfterFrame", "young:OnAfterFrame"}));
  EXPECT_EQ(mid.GetComponent<Quiet>(), nullptr);
}

// Objects taken back into a pool and handed out again, many at once and in any order, step in
// creation order; one removed while it rests is never called again.
TEST_F(LifecycleTest, ObjectsBackFromAPoolStepInCreationOrder) {
  std::vector<SceneObject*> objects;
  V all;
  for (int k = 0; k < 40; ++k) {
    objects.push_back(&scene.CreateObject("o"));
    all.push_back(std::to_string(k));
    Add(*objects.back(), all.back());
  }
  auto stepped = [&] {
    Take();
    Frames(1);
    V out;
    for (const std::string& e : Take())
      if (e.ends_with(":OnFrame")) out.push_back(e.substr(0, e.find(':')));
    return out;
  };
  struct Round {
    std::vector<int> off, on;
    int removed;  // while at rest, before the frame; -1: none
    V frame;
  };
  const Round rounds[] = {
      {{}, {}, -1, all},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
        30, 31, 32, 33, 34, 35, 36, 37, 38},
       {},
       5,
       {"0", "39"}},
      {{}, {30, 12, 3}, -1, {"0", "3", "12", "30", "39"}},
      {{12, 39}, {7, 12, 1}, 2, {"0", "1", "3", "7", "12", "30"}},
  };
  for (const Round& r : rounds) {
    for (int k : r.off) objects[static_cast<size_t>(k)]->SetActive(false);
    for (int k : r.on) objects[static_cast<size_t>(k)]->SetActive(true);
    if (r.removed >= 0) {
      scene.Destroy(*objects[static_cast<size_t>(r.removed)]);
      scene.FlushDestroyed();
    }
    EXPECT_EQ(stepped(), r.frame);
  }
}

// Switches other objects on and off from its OnFrame, once.
class Switcher : public Component {
 public:
  std::vector<std::pair<SceneObject*, bool>> switches;
  void OnFrame() override {
    for (auto [o, active] : switches) o->SetActive(active);
    switches.clear();
  }
};

// The frame steps walk only what is active: a component switched on behind the one under way
// waits for the next frame, one switched on ahead of it runs in this one, one switched off ahead
// of it does not.
TEST_F(LifecycleTest, SwitchingMidWalkFollowsTheCreationOrder) {
  auto& behind = scene.CreateObject("behind");
  Add(behind, "behind");
  auto& switcher = scene.CreateObject("switcher").AddComponent<Switcher>();
  auto& off = scene.CreateObject("off");
  Add(off, "off");
  auto& on = scene.CreateObject("on");
  Add(on, "on");
  Frames(1);
  behind.SetActive(false);
  on.SetActive(false);
  Frames(1);
  Take();
  switcher.switches = {{&behind, true}, {&off, false}, {&on, true}};
  Frames(1);
  EXPECT_EQ(Take(), (V{"behind:OnActivated", "off:OnDeactivated", "on:OnActivated", "on:OnFrame",
                       "behind:OnAfterFrame", "on:OnAfterFrame"}));
}

// A flush asked for inside a frame (a loader's, a system's, or a template scene's own) waits for
// the frame's end: the components still to start in this frame all start.
class SelfRemover : public Component {
 public:
  void OnFirstFrame() override {
    Owner().GetScene()->Destroy(Owner());
    Owner().GetScene()->FlushDestroyed();
  }
};

class Remover : public engine::FrameSystem {
 public:
  engine::Scene* scene = nullptr;
  SceneObject* target = nullptr;
  bool seenInRender = false;
  void InputPhase() override {
    if (target) scene->Destroy(*target);
  }
  void RenderPhase() override { seenInRender = target && scene->ObjectCount() == 1; }
};

TEST_F(LifecycleTest, AFlushInsideAFrameWaitsForItsEnd) {
  engine::Ref<SceneObject> gone(scene.CreateObject("gone"));
  gone->AddComponent<SelfRemover>();
  Add(scene.CreateObject("next"), "next");
  Take();
  Frames(1);
  EXPECT_EQ(Take(), (V{"next:OnFirstFrame", "next:OnFrame", "next:OnAfterFrame"}));
  EXPECT_FALSE(gone);

  engine::Scene templates(false);
  Remover remover;
  remover.scene = &templates;
  remover.target = &templates.CreateObject("proto");
  templates.AddSystem(&remover);
  templates.Frame(testing_support::kStep);
  EXPECT_TRUE(remover.seenInRender);
  EXPECT_EQ(templates.ObjectCount(), 0u);
  templates.RemoveSystem(&remover);
}

// Faults in OnFrame: logged with object and callback; the other components still run.
class Faulty : public Component {
 public:
  engine::Ref<SceneObject> missing;
  void OnFrame() override { missing->SetActive(false); }
};

TEST_F(LifecycleTest, EditorFaultIsLoggedAndTheFrameGoesOn) {
  scene.CreateObject("bad").AddComponent<Faulty>();
  Add(scene.CreateObject("good"), "good");
  Frames(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "OnFrame"));
  EXPECT_TRUE(log.Contains("'bad'"));
  auto j = Take();
  EXPECT_NE(std::find(j.begin(), j.end(), "good:OnAfterFrame"), j.end());
}

TEST_F(LifecycleTest, FindsByPathTagAndType) {
  auto& a = scene.CreateObject("A");
  auto& b = scene.CreateObject("B", &a.transform);
  auto& c = scene.CreateObject("C", &b.transform);
  c.tag = "Stickman";
  auto& d = scene.CreateObject("D");
  d.tag = "Stickman";
  Add(c, "c");
  EXPECT_EQ(scene.Find("A/B/C"), &c);
  EXPECT_EQ(scene.Find("A/X"), nullptr);
  EXPECT_EQ(scene.FindObjectsWithTag("Stickman"), (std::vector<SceneObject*>{&c, &d}));
  EXPECT_EQ(a.GetComponentInChildren<Recorder>(), c.GetComponent<Recorder>());
  b.SetActive(false);
  EXPECT_EQ(a.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(a.GetComponentInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(scene.FindObjectsWithTag("Stickman"), (std::vector<SceneObject*>{&d}));
}

TEST_F(LifecycleTest, ReparentingKeepsOrResetsTheWorldPose) {
  auto& p = scene.CreateObject("p");
  p.transform.SetLocalPosition({10, 0, 0});
  p.transform.SetLocalScale({2, 2, 2});
  auto& c = scene.CreateObject("c");
  c.transform.SetLocalPosition({1, 1, 1});
  c.transform.SetParent(&p.transform, true);
  EXPECT_NEAR(c.transform.Position().x, 1.f, 1e-5f);
  EXPECT_NEAR(c.transform.localPosition.x, -4.5f, 1e-5f);
  auto& d = scene.CreateObject("d");
  d.transform.SetLocalPosition({1, 0, 0});
  d.transform.SetParent(&p.transform, false);
  EXPECT_NEAR(d.transform.Position().x, 12.f, 1e-5f);
  EXPECT_FALSE(p.transform.SetParent(&c.transform));  // no cycles
  d.transform.SetSiblingIndex(0);
  EXPECT_EQ(p.transform.GetChild(0), &d.transform);
}

}  // namespace

namespace {

TEST(TemplateScene, DestroyInANonLiveSceneRemovesItsComponents) {
  engine::Scene prototypes(false);
  auto& o = prototypes.CreateObject("proto");
  o.AddComponent<Recorder>();
  prototypes.Destroy(o);  // immediate in a scene that never runs
  EXPECT_EQ(prototypes.ObjectCount(), 0u);
  EXPECT_TRUE(prototypes.FindObjectsByType<Recorder>(true).empty());
  prototypes.CreateObject("other");
  prototypes.FlushDestroyed();  // nothing freed is touched again
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

using engine::BoxCollider;
using engine::Collider;
using engine::SceneObject;
using engine::Vector3;
using testing_support::EngineFixture;

namespace {

// Notes every contact as the other object's name.
class ContactLog : public engine::Component {
 public:
  std::vector<std::string> contacts;
  void OnTriggerContact(Collider& other) override { contacts.push_back(other.Owner().name); }
};

class TriggerContactTest : public EngineFixture {
 protected:
  SceneObject& Box(const std::string& name, Vector3 at, bool trigger) {
    SceneObject& o = scene.CreateObject(name);
    o.transform.SetLocalPosition(at);
    auto& c = o.AddComponent<BoxCollider>();
    c.size = Vector3::One();
    c.trigger = trigger;
    o.AddComponent<ContactLog>();
    return o;
  }
  static std::vector<std::string> Take(SceneObject& o) {
    auto* log = o.GetComponent<ContactLog>();
    auto out = log->contacts;
    log->contacts.clear();
    return out;
  }
};

using Names = std::vector<std::string>;

TEST_F(TriggerContactTest, ReportedOnBothSidesOncePerOverlap) {
  SceneObject& hit = Box("hit", {0, 0, 0}, true);
  SceneObject& figure = Box("figure", {5, 0, 0}, false);
  Frames(1);
  EXPECT_TRUE(Take(hit).empty());

  figure.transform.SetLocalPosition({0.5f, 0, 0});
  Frames(1);
  EXPECT_EQ(Take(hit), Names{"figure"});
  EXPECT_EQ(Take(figure), Names{"hit"});
  Frames(5);  // the overlap persists: nothing new
  EXPECT_TRUE(Take(hit).empty());

  figure.transform.SetLocalPosition({3, 0, 0});
  Frames(1);
  figure.transform.SetLocalPosition({0, 0.9f, 0});
  Frames(1);
  EXPECT_EQ(Take(hit), Names{"figure"});
}

// Every way of taking a collider out of the world ends its overlaps; bringing it back while
// still overlapping reports the contact again, also when no step ran in between.
TEST_F(TriggerContactTest, ReportedAgainAfterSwitchingOffAndOn) {
  struct Case {
    const char* name;
    std::function<void(SceneObject&, bool)> set;
    bool triggerSide;
    int framesOff;
  };
  auto collider = [](SceneObject& o, bool on) { o.GetComponent<BoxCollider>()->SetEnabled(on); };
  auto object = [](SceneObject& o, bool on) { o.SetActive(on); };
  std::vector<Case> cases = {
      {"collider disabled", collider, false, 2},
      {"object deactivated", object, false, 2},
      {"trigger side disabled", collider, true, 2},
      {"off and on within one frame", collider, false, 0},
      {"trigger object off and on within one frame", object, true, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    SceneObject& hit = Box("hit" + std::to_string(i), {100.f * i, 0, 0}, true);
    SceneObject& figure = Box("figure", {100.f * i, 0, 0}, false);
    SceneObject& switched = cases[i].triggerSide ? hit : figure;
    Frames(1);
    EXPECT_EQ(Take(hit).size(), 1u);
    EXPECT_EQ(Take(figure).size(), 1u);
    cases[i].set(switched, false);
    Frames(cases[i].framesOff);
    EXPECT_TRUE(Take(hit).empty());
    cases[i].set(switched, true);
    Frames(1);
    EXPECT_EQ(Take(hit), Names{"figure"});
    EXPECT_EQ(Take(figure).size(), 1u);
  }
}

// A collider's `trigger` flag set on a live collider between steps: the world keeps its list of
// colliders and triggers from step to step, and must follow each flip either way.
TEST_F(TriggerContactTest, TriggerFlagFlippedBetweenStepsIsFollowed) {
  SceneObject& a = Box("a", {0, 0, 0}, false);
  SceneObject& b = Box("b", {0.5f, 0, 0}, false);  // overlaps a and c; a and c are apart
  SceneObject& c = Box("c", {1.2f, 0, 0}, true);
  Frames(1);
  EXPECT_EQ(Take(b), Names{"c"});
  EXPECT_EQ(Take(c), Names{"b"});
  struct Case {
    const char* name;
    bool aTrigger, cTrigger;
    Names a, b, c;
  };
  const Case cases[] = {
      {"a solid made a trigger", true, true, {"b"}, {"a"}, {}},
      {"a trigger made solid ends its overlap", true, false, {}, {}, {}},
      {"made a trigger again, it is met anew", true, true, {}, {"c"}, {"b"}},
      {"both made solid at once", false, false, {}, {}, {}},
      {"one made a trigger again", true, false, {"b"}, {"a"}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    a.GetComponent<BoxCollider>()->trigger = k.aTrigger;
    c.GetComponent<BoxCollider>()->trigger = k.cTrigger;
    Frames(2);
    EXPECT_EQ(Take(a), k.a);
    EXPECT_EQ(Take(b), k.b);
    EXPECT_EQ(Take(c), k.c);
  }
}

TEST_F(TriggerContactTest, PairsWithoutATriggerOrOnOneObjectAreNotReported) {
  SceneObject& a = Box("a", {0, 0, 0}, false);
  SceneObject& b = Box("b", {0.2f, 0, 0}, false);
  auto& second = a.AddComponent<BoxCollider>();  // a trigger on the same object as a solid box
  second.size = Vector3::One();
  second.trigger = true;
  Frames(1);
  EXPECT_EQ(Take(a), Names{"b"});  // a's trigger meets b; a's two colliders never meet
  EXPECT_EQ(Take(b), Names{"a"});
}

// A few triggers are tested one by one against every collider, many by a sweep: both find every
// overlap once, a pair of triggers included, and nothing more.
TEST_F(TriggerContactTest, FewAndManyTriggersFindTheSamePairs) {
  const size_t few = engine::PhysicsWorld::kFewTriggers;
  for (size_t count : {size_t{1}, few - 1, few, few + 1, 3 * few}) {
    SCOPED_TRACE("triggers " + std::to_string(count + 1));
    std::vector<SceneObject*> made, solids;
    for (size_t i = 0; i < count; ++i) {
      const float x = 2.f * static_cast<float>(i);
      made.push_back(&Box("trigger", {x, 0, 0}, true));
      solids.push_back(&Box("solid", {x + 0.9f, 0, 0}, false));  // meets this trigger only
      made.push_back(solids.back());
    }
    made.push_back(&Box("partner", {-0.3f, 0, 0.5f}, true));  // a trigger meeting the first trigger
    Frames(1);
    EXPECT_EQ(Take(*made[0]), (Names{"solid", "partner"}));
    EXPECT_EQ(Take(*made.back()), Names{"trigger"});
    for (SceneObject* solid : solids) EXPECT_EQ(Take(*solid), Names{"trigger"});
    for (SceneObject* o : made) scene.Destroy(*o);
    Frames(1);
  }
}

// A faulting handler is a dispatch boundary: the other side still hears of the contact.
class Faulty : public engine::Component {
 public:
  void OnTriggerContact(Collider&) override { throw engine::EditorFault("missing reference"); }
};

TEST_F(TriggerContactTest, FaultInOneHandlerDoesNotStopTheOtherSide) {
  SceneObject& hit = Box("hit", {0, 0, 0}, true);
  hit.AddComponent<Faulty>();
  SceneObject& figure = Box("figure", {0, 0, 0}, false);
  Frames(1);
  EXPECT_EQ(Take(figure), Names{"hit"});
  EXPECT_TRUE(log.Contains("OnTriggerContact"));
}

// Overlap of each pair of shapes, touching and apart; a mistake in one shape test would show as a
// contact missing or extra.
TEST_F(TriggerContactTest, ShapesOverlapByTheirRealVolumes) {
  enum Kind { Box1, Sphere05, CapsuleY2, BoxTurned };
  auto make = [&](Kind k, Vector3 at) -> SceneObject& {
    SceneObject& o = scene.CreateObject("s");
    o.transform.SetLocalPosition(at);
    switch (k) {
      case Box1: o.AddComponent<BoxCollider>().size = Vector3::One(); break;
      case Sphere05: o.AddComponent<engine::SphereCollider>().radius = 0.5f; break;
      case CapsuleY2: {
        auto& c = o.AddComponent<engine::CapsuleCollider>();
        c.radius = 0.5f;
        c.height = 2.f;
        break;
      }
      case BoxTurned:
        o.transform.SetLocalRotation(engine::Quaternion::Euler(0, 0, 45));
        o.AddComponent<BoxCollider>().size = Vector3::One();
        break;
    }
    o.GetComponent<Collider>()->trigger = true;
    o.AddComponent<ContactLog>();
    return o;
  };
  struct Case {
    Kind a, b;
    Vector3 offset;
    bool overlap;
  };
  const float corner = 0.5f * std::sqrt(2.f);  // half diagonal of the turned unit box
  std::vector<Case> cases = {
      {Box1, Box1, {0.99f, 0, 0}, true},          {Box1, Box1, {1.01f, 0, 0}, false},
      {Box1, Box1, {0.9f, 0.9f, 0.9f}, true},     {Sphere05, Sphere05, {0.99f, 0, 0}, true},
      {Sphere05, Sphere05, {0.7f, 0.75f, 0}, false},  // bounds overlap, spheres do not
      {Box1, Sphere05, {0.9f, 0.9f, 0}, false},   // near the box's corner, beyond the sphere's reach
      {Box1, Sphere05, {0.9f, 0.3f, 0}, true},    {CapsuleY2, Sphere05, {0, 1.45f, 0}, true},
      {CapsuleY2, Sphere05, {0.99f, 0.5f, 0}, true}, {CapsuleY2, Sphere05, {0.9f, 1.3f, 0}, false},
      {CapsuleY2, CapsuleY2, {0.99f, 0, 0}, true}, {CapsuleY2, CapsuleY2, {0.9f, 1.9f, 0}, false},
      {CapsuleY2, Box1, {0.99f, 0, 0}, true},      {CapsuleY2, Box1, {0.9f, 1.4f, 0}, false},
      {BoxTurned, Box1, {corner + 0.49f, 0, 0}, true}, {BoxTurned, Box1, {corner + 0.51f, 0, 0}, false},
      {BoxTurned, Sphere05, {0.9f, 0, 0}, true},       // at the turned box's corner
      {BoxTurned, Sphere05, {0.75f, 0.75f, 0}, false},  // off its face, inside its bounds
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    Vector3 base{0, 100.f * static_cast<float>(i), 0};
    SceneObject& a = make(cases[i].a, base);
    make(cases[i].b, base + cases[i].offset);
    Frames(1);
    EXPECT_EQ(a.GetComponent<ContactLog>()->contacts.size(), cases[i].overlap ? 1u : 0u);
  }
}

}  // namespace

/*
 * Checks who is called, and in what order, when events are raised while subscribers come, go,
 * throw or are destroyed. Subscribers append to a vector, and the expected vector proves both the
 * order and the absence of extra calls. Plain events take lambdas or member pointers; bound events
 * also take calls wired by component and method name.
 */
#include <gtest/gtest.h>

#include "engine/timing/BoundEvent.h"
#include "engine/timing/Event.h"
#include "support/EngineFixture.h"

using testing_support::EngineFixture;

namespace {

// Each method leaves its own mark: the value itself, -1, or ten times the value. Only the methods
// registered in Describe are wired by name below.
struct Listener : engine::Component {
  std::vector<int> got;
  void OnValue(int v) { got.push_back(v); }
  void Hit() { got.push_back(-1); }
  void Amount(int v) { got.push_back(v * 10); }
  static void Describe(engine::ClassBuilder<Listener>& c) {
    c.Name("Listener").Method("Hit", &Listener::Hit).Method("Amount", &Listener::Amount);
  }
};

class EventTest : public EngineFixture {};

TEST_F(EventTest, RaiseWalksASnapshotInSubscriptionOrder) {
  engine::Event<int> e;
  std::vector<std::string> order;
  // Captured by reference, since the id exists only once the second subscription is made, after
  // the first lambda.
  engine::Event<int>::Id second = 0;
  e.Subscribe([&](int) {
    order.push_back("first");
    e.Unsubscribe(second);                                   // still called this time
    e.Subscribe([&](int) { order.push_back("added"); });  // not called this time
  });
  second = e.Subscribe([&](int) { order.push_back("second"); });
  e.Raise(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  order.clear();
  e.Raise(2);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "added"}));  // the second "added" waits
  // The first subscriber plus one "added" from each raise; unsubscribing the same id again in the
  // second raise removed nothing more.
  EXPECT_EQ(e.Count(), 3u);
}

TEST_F(EventTest, AFaultEndsTheRaiseAndSkipsLaterSubscribers) {
  engine::Event<> e;
  bool later = false;
  e.Subscribe([] { throw engine::EditorFault("missing reference"); });
  e.Subscribe([&] { later = true; });
  EXPECT_THROW(e.Raise(), engine::EditorFault);
  EXPECT_FALSE(later);
}

TEST_F(EventTest, MemberSubscriptionsMatchAndSkipDestroyedObjects) {
  auto& a = scene.CreateObject("a").AddComponent<Listener>();
  auto& b = scene.CreateObject("b").AddComponent<Listener>();
  engine::Event<int> e;
  e.Subscribe(&a, &Listener::OnValue);
  e.Subscribe(&a, &Listener::OnValue);
  e.Subscribe(&b, &Listener::OnValue);
  e.Unsubscribe(&a, &Listener::OnValue);  // removes one of the two
  e.Raise(7);
  EXPECT_EQ(a.got, (std::vector<int>{7}));
  // The later checks read only a, because the reference to b is no longer valid once its object is
  // gone.
  scene.Destroy(b.Owner());
  Frames(1);
  e.Raise(8);  // b is gone: skipped, not called through a dangling pointer
  EXPECT_EQ(a.got, (std::vector<int>{7, 8}));
}

TEST_F(EventTest, BoundEventCallsWiredTargetsThenListeners) {
  auto& obj = scene.CreateObject("target");
  auto& l = obj.AddComponent<Listener>();
  auto& panel = scene.CreateObject("panel");
  engine::BoundEvent ev;
  ev.AddCall({engine::Ref<engine::SceneObject>(obj), "Listener", "Hit", {}});
  ev.AddCall({engine::Ref<engine::SceneObject>(obj), "Listener", "Amount", engine::MethodArg{3}});
  // Here the component name selects the object itself rather than one of its components.
  ev.AddCall({engine::Ref<engine::SceneObject>(panel), "SceneObject", "SetActive", engine::MethodArg{false}});
  ev.AddListener([&] { l.got.push_back(99); });
  ev.Invoke();
  EXPECT_EQ(l.got, (std::vector<int>{-1, 30, 99}));
  EXPECT_FALSE(panel.ActiveSelf());
  ev.RemoveAllListeners();  // only the code-added ones
  EXPECT_EQ(ev.Calls().size(), 3u);
  scene.Destroy(panel);
  Frames(1);
  l.got.clear();
  ev.Invoke();  // the destroyed target is skipped
  EXPECT_EQ(l.got, (std::vector<int>{-1, 30}));
}

}  // namespace

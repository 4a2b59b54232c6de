/*
 * Drives a StateAnimator frame by frame and checks which state is current, what its tracks write
 * and when its clip events fire. The fixture puts a Receiver on the same object as the animator,
 * and events call its methods by their registered names. Tests fill in the states, start one with
 * Play or let the default start on the first step, then advance with Frames. Frame counts stand
 * for time: 120 steps are one second.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/StateAnimator.h"
#include "engine/content/LoadContext.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

using engine::AnimKey;
using engine::AnimState;
using engine::AnimTrack;
using engine::AnimValue;
using engine::StateAnimator;
using engine::TrackProperty;
using engine::Vector3;
using testing_support::EngineFixture;
using testing_support::kStep;

namespace {

// What clip events reach: registered methods that note the time of each call.
class Receiver : public engine::Component {
 public:
  std::vector<float> hits;
  std::vector<float> others;
  // Records game time, not clip time; the two can be compared only when the clock and the clip
  // start together.
  void Hit() { hits.push_back(engine::Time::time); }
  void Other() { others.push_back(engine::Time::time); }
  // Starts another state from inside an event call, while the animator is still working through
  // the events of the old one.
  void Switch() { Owner().GetComponent<StateAnimator>()->Play("b"); }
  static void Describe(engine::ClassBuilder<Receiver>& b) {
    // Events hold a method name as text, so a method has to be registered here under that name to
    // be reachable.
    b.Name("Receiver").Method("Hit", &Receiver::Hit).Method("Other", &Receiver::Other).Method("Switch", &Receiver::Switch);
  }
};

// Tracks stay empty; tests that pose something add them afterwards.
AnimState State(std::string name, float duration, bool loop, std::vector<engine::ClipEvent> events = {}) {
  AnimState s;
  s.name = std::move(name);
  s.duration = duration;
  s.loop = loop;
  s.events = std::move(events);
  return s;
}

// The path is relative to the animator's object, with "" meaning that object itself. A Float track
// also needs its name set by the caller.
AnimTrack Track(std::string path, TrackProperty p, std::vector<AnimKey> keys) {
  AnimTrack t;
  t.path = std::move(path);
  t.property = p;
  t.keys = std::move(keys);
  return t;
}

class StateAnimatorTest : public EngineFixture {
 protected:
  StateAnimatorTest() : object(scene.CreateObject("hammer")) {
    receiver = &object.AddComponent<Receiver>();
    animator = &object.AddComponent<StateAnimator>();
  }
  // A reference has to be bound in the initializer list; the constructor body then uses it to add
  // the two components.
  engine::SceneObject& object;
  Receiver* receiver;
  StateAnimator* animator;
};

TEST_F(StateAnimatorTest, ClipEventFiresOncePerPassAtItsTime) {
  struct Case {
    bool loop;
    float eventTime;
    int frames;
    std::vector<float> at;  // the clip times at which it should fire
  };
  std::vector<Case> cases = {
      {false, 0.5f, 240, {0.5f}},
      {false, 0.f, 240, {0.f}},
      {false, 1.f, 240, {1.f}},  // the end frame
      {true, 0.5f, 432, {0.5f, 1.5f, 2.5f, 3.5f}},
      {true, 0.f, 300, {0.f, 1.f, 2.f}},
      {true, 1.f, 300, {1.f, 2.f}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " event at " << c.eventTime);
    // Puts the clock back to zero so that the recorded times line up with the clip that Play
    // starts next.
    engine::Time::Reset();
    receiver->hits.clear();
    animator->states = {State("hit", 1.f, c.loop, {{c.eventTime, "Hit"}})};
    animator->Play("hit");
    // 240 frames are 2 s, twice the clip, which would show a one-shot event firing again. The 432
    // frames of the looping case are 3.6 s, enough for the hit at 3.5 s but not for one at 4.5 s.
    Frames(c.frames);
    // Has to stop the test on a mismatch, because the loop below indexes hits by the expected
    // count.
    ASSERT_EQ(receiver->hits.size(), c.at.size());
    // The first frame advances the clip by one step, so clip time and game time agree.
    for (size_t i = 0; i < c.at.size(); ++i) {
      EXPECT_GE(receiver->hits[i], c.at[i] - 1e-4f);
      // An event fires on the first step that reaches its time, so it may be up to one step late.
      // An event at 0 can't be seen before the first step, hence the max: its limit is two steps.
      EXPECT_LE(receiver->hits[i], std::max(c.at[i], kStep) + kStep + 1e-4f);
    }
  }
}

TEST_F(StateAnimatorTest, PlayRestartsAndPlayIfNotPlayingDoesNot) {
  // Only a calls Hit, so the hit count shows how often a was started; b calls Other and leaves it
  // unchanged.
  animator->states = {State("a", 1.f, false, {{0.f, "Hit"}}), State("b", 1.f, false, {{0.f, "Other"}})};
  struct Step {
    const char* action;
    const char* state;
    int frames;
    const char* expectState;
    float expectTime;
    // Running total over all steps so far, as hits is not cleared between them.
    size_t expectHits;
  };
  // The steps build on each other and must stay in order. The second expects 60 steps because its
  // 30 follow the 30 of the first. The fifth runs 240 frames on a 1 s clip, so the time stops at
  // 1, and the sixth finds the ended state still there and fires nothing.
  std::vector<Step> steps = {
      {"Play", "a", 30, "a", 30 * kStep, 1},
      {"PlayIfNotPlaying", "a", 30, "a", 60 * kStep, 1},  // carries on
      {"Play", "a", 30, "a", 30 * kStep, 2},              // from the start again
      {"PlayIfNotPlaying", "b", 30, "b", 30 * kStep, 2},  // another state starts
      {"PlayIfNotPlaying", "a", 240, "a", 1.f, 3},
      {"PlayIfNotPlaying", "a", 30, "a", 1.f, 3},  // ended and holding: still current
      {"Play", "a", 30, "a", 30 * kStep, 4},
  };
  for (auto& s : steps) {
    SCOPED_TRACE(testing::Message() << s.action << "(" << s.state << ")");
    if (std::string(s.action) == "Play")
      animator->Play(s.state);
    else
      animator->PlayIfNotPlaying(s.state);
    Frames(s.frames);
    EXPECT_EQ(animator->CurrentState(), s.expectState);
    EXPECT_NEAR(animator->StateTime(), s.expectTime, 1e-4f);
    EXPECT_EQ(receiver->hits.size(), s.expectHits);
  }
  // A name that is not among the states is refused: Play returns false, logs it, and the current
  // state stays as it was.
  EXPECT_FALSE(animator->Play("missing"));
  EXPECT_TRUE(log.Contains("no state 'missing'"));
  EXPECT_EQ(animator->CurrentState(), "a");
}

TEST_F(StateAnimatorTest, DefaultStateUnlessOneWasPlayedFirst) {
  struct Case {
    std::string defaultState;
    std::string playedBefore;
    std::string expected;
  };
  // An empty default falls back to the first state in the list, which is run. In the last case a
  // Play before the first frame wins over the default.
  std::vector<Case> cases = {{"idle", "", "idle"}, {"", "", "run"}, {"idle", "run", "run"}};
  for (auto& c : cases) {
    auto& o = scene.CreateObject("figure");
    auto& a = o.AddComponent<StateAnimator>();
    a.states = {State("run", 1.f, true), State("idle", 1.f, true)};
    a.defaultState = c.defaultState;
    // Adding the component starts nothing; the default is chosen on the first step.
    EXPECT_EQ(a.CurrentState(), "");
    if (!c.playedBefore.empty()) a.Play(c.playedBefore);
    Frames(1);
    EXPECT_EQ(a.CurrentState(), c.expected);
  }
}

TEST_F(StateAnimatorTest, TracksPoseTheObjectAndItsChildrenAndHoldTheLastFrame) {
  // The names matter: the track paths below, such as Body/Head, find these children by name.
  auto& body = scene.CreateObject("Body", &object.transform);
  auto& head = scene.CreateObject("Head", &body.transform);
  auto& fx = scene.CreateObject("Fx", &body.transform);
  auto& renderer = head.AddComponent<engine::MeshRenderer>();
  engine::Material shared;
  renderer.materials = {&shared};
  AnimState s = State("hit", 0.5f, false);
  s.tracks = {
      Track("Body/Head", TrackProperty::Position, {{0.f, AnimValue::Of(Vector3{0, 0, 0})}, {0.5f, AnimValue::Of(Vector3{0, 2, 0})}}),
      Track("", TrackProperty::Scale, {{0.f, AnimValue::Of(Vector3{1, 1, 1})}, {0.5f, AnimValue::Of(Vector3{3, 3, 3})}}),
      Track("Body/Fx", TrackProperty::Active, {{0.f, AnimValue::Of(true)}, {0.2f, AnimValue::Of(false)}}),
      Track("Body/Head", TrackProperty::Color,
            {{0.f, AnimValue::Of(engine::Color(1, 0, 0))}, {0.5f, AnimValue::Of(engine::Color(0, 0, 1))}}),
      Track("Body/Head", TrackProperty::Float, {{0.f, AnimValue::Of(0.f)}, {0.5f, AnimValue::Of(1.f)}}),
  };
  // Has to follow the list directly, as back() must still be the Float track. The name picks the
  // material value that the track writes.
  s.tracks.back().name = "_CropAmount";
  animator->states = {s};
  animator->Play("hit");
  Frames(30);  // 0.25 s: half way
  EXPECT_NEAR(head.transform.localPosition.y, 1.f, 1e-4f);
  EXPECT_NEAR(object.transform.localScale.x, 2.f, 1e-4f);
  EXPECT_FALSE(fx.ActiveSelf());  // stepped: off from 0.2 s
  // Blue goes from 0 to 1 over the clip, so half way it is 0.5.
  EXPECT_NEAR(renderer.GetMaterial()->GetColor().b, 0.5f, 1e-4f);
  EXPECT_NEAR(renderer.GetMaterial()->GetFloat("_CropAmount"), 0.5f, 1e-4f);
  EXPECT_EQ(shared.GetColor(), engine::Color::White());  // the shared material is left alone
  // 120 steps in all make 1 s, twice the clip, so the values checked next are the held last keys.
  Frames(90);
  EXPECT_NEAR(head.transform.localPosition.y, 2.f, 1e-6f);
  EXPECT_TRUE(animator->IsFinished());
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1.f);
}

TEST_F(StateAnimatorTest, AnEventThatStartsAnotherStateEndsTheOldOnesEvents) {
  // Switch and the first Hit share the time 0.5 and fall due in the same step. Once Switch has
  // started b, neither that Hit nor the one at 0.9 may fire, while b's own event at 0 fires once.
  animator->states = {State("a", 1.f, false, {{0.5f, "Switch"}, {0.5f, "Hit"}, {0.9f, "Hit"}}),
                      State("b", 1.f, false, {{0.f, "Other"}})};
  animator->Play("a");
  Frames(240);
  EXPECT_TRUE(receiver->hits.empty());
  EXPECT_EQ(receiver->others.size(), 1u);
  EXPECT_EQ(animator->CurrentState(), "b");
}

TEST_F(StateAnimatorTest, EventWithoutReceiverIsLogged) {
  animator->states = {State("a", 0.1f, false, {{0.05f, "Nobody"}})};
  animator->Play("a");
  // 20 steps are about 0.17 s, past the end of the 0.1 s clip, and the message has to appear
  // exactly once.
  Frames(20);
  EXPECT_EQ(log.Count("Clip event 'Nobody'"), 1);
}

TEST_F(StateAnimatorTest, LoadsStatesFromContentAndDumpsTheCurrentOne) {
  // The tick state leaves out loop and is expected to play once: after 0.5 s its time still reads
  // 0.25. Rotation keys are Euler angles in degrees.
  nlohmann::json j = nlohmann::json::parse(R"({
    "defaultState": "idle",
    "states": [
      {"name": "idle", "duration": 1, "loop": true},
      {"name": "tick", "duration": 0.25,
       "tracks": [{"path": "", "property": "rotation",
                   "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.25, "value": [0, 90, 0]}]}],
       "events": [{"time": 0.25, "method": "Hit"}]}
    ]
  })");
  engine::LoadContext ctx("hammer.json");
  ctx.LoadFields(engine::ClassInfoOf<StateAnimator>(), static_cast<engine::Component*>(animator), j);
  ASSERT_EQ(animator->states.size(), 2u);
  Frames(1);
  EXPECT_EQ(animator->CurrentState(), "idle");
  animator->Play("tick");
  // Twice the length of tick, so the event on its last frame has fired and the rotation holds at
  // 90.
  Frames(60);
  EXPECT_EQ(receiver->hits.size(), 1u);
  EXPECT_NEAR(object.transform.EulerAngles().y, 90.f, 1e-3f);
  nlohmann::json out = nlohmann::json::object();
  animator->DumpState(out);
  EXPECT_EQ(out["state"], "tick");
  EXPECT_FLOAT_EQ(out["time"].get<float>(), 0.25f);
}

}  // namespace

namespace {

// A label that hides itself at the end of its one-shot clip shows for the whole clip each time it
// is switched on again: re-activation starts the default state over.
TEST_F(StateAnimatorTest, SwitchedOnAgainItStartsOverFromTheDefaultState) {
  AnimState show = State("show", 0.5f, false);
  // The clip switches off the object that carries its own animator, so the state can't go on until
  // someone activates the object again.
  show.tracks.push_back(
      Track("", TrackProperty::Active, {{0.f, AnimValue::Of(true)}, {0.5f, AnimValue::Of(false)}}));
  animator->states = {show};
  for (int round = 0; round < 2; ++round) {
    // Changes nothing in the first round, where the object is already active. In the second it
    // undoes the switch-off made by the clip, and the time has to count from zero again.
    object.SetActive(true);
    Frames(30);
    EXPECT_TRUE(object.ActiveSelf()) << round;
    EXPECT_NEAR(animator->StateTime(), 30 * kStep, 1e-4f) << round;
    // 70 steps are about 0.58 s, past the key at 0.5 s that hides the object.
    Frames(40);
    EXPECT_FALSE(object.ActiveSelf()) << round;
  }
}

}  // namespace

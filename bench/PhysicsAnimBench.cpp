// One frame of the moving parts at the load of a busy level: rigid bodies falling through a field
// of trigger colliders (new contacts every frame), and state animators playing looping clips with
// tracks on a child and a clip event. Each reports allocations per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/AllocationCounter.h"
#include "bench/BenchFrames.h"
#include "engine/anim/StateAnimator.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr float kStep = 1.f / 120.f;

// Counts trigger contacts, like a figure's contact handler.
class Counter : public engine::Component {
 public:
  int contacts = 0;
  void OnTriggerContact(engine::Collider&) override { ++contacts; }
  void Tick() { ++contacts; }
  static void Describe(engine::ClassBuilder<Counter>& b) { b.Name("BenchCounter").Method("Tick", &Counter::Tick); }
};

// Puts bodies that fell through the field back on top, so the contacts never run out.
class Recycler : public engine::Component {
 public:
  std::vector<engine::RigidBody*> bodies;
  void OnFrame() override {
    for (engine::RigidBody* b : bodies) {
      engine::Transform& t = b->GetTransform();
      if (t.localPosition.y < -3.f) {
        engine::Vector3 p = t.localPosition;
        p.y += 13.f;
        t.SetLocalPosition(p);
        b->velocity = engine::Vector3::Zero();
      }
    }
  }
};

void AddTriggers(engine::Scene& scene, int count) {
  for (int i = 0; i < count; ++i) {
    auto& o = scene.CreateObject("trigger");
    o.transform.SetLocalPosition({1.5f * static_cast<float>(i % 20), 0.f, 1.5f * static_cast<float>(i / 20)});
    auto& c = o.AddComponent<engine::BoxCollider>();
    c.size = engine::Vector3::One();
    c.trigger = true;
    o.AddComponent<Counter>();
  }
}

void AddBodies(engine::Scene& scene, int count) {
  auto& recycler = scene.CreateObject("recycler").AddComponent<Recycler>();
  for (int i = 0; i < count; ++i) {
    auto& o = scene.CreateObject("coin");
    o.transform.SetLocalPosition({engine::Random::Range(0.f, 30.f), engine::Random::Range(-3.f, 10.f),
                                  engine::Random::Range(0.f, 22.f)});
    o.AddComponent<engine::SphereCollider>().radius = 0.3f;
    auto& b = o.AddComponent<engine::RigidBody>();
    b.angularVelocity = {0.f, 3.f, 1.f};
    recycler.bodies.push_back(&b);
  }
}

engine::AnimState LoopingClip() {
  engine::AnimState s;
  s.name = "tick";
  s.duration = 1.f;
  s.loop = true;
  auto track = [](engine::TrackProperty p, engine::Vector3 a, engine::Vector3 b) {
    engine::AnimTrack t;
    t.path = "Body";
    t.property = p;
    t.keys = {{0.f, engine::AnimValue::Of(a)}, {0.5f, engine::AnimValue::Of(b)}, {1.f, engine::AnimValue::Of(a)}};
    return t;
  };
  s.tracks = {track(engine::TrackProperty::Position, {0, 0, 0}, {0, 1, 0}),
              track(engine::TrackProperty::Rotation, {0, 0, 0}, {0, 90, 0}),
              track(engine::TrackProperty::Scale, {1, 1, 1}, {1.2f, 1.2f, 1.2f})};
  s.events = {{0.5f, "Tick"}};
  return s;
}

void AddAnimators(engine::Scene& scene, int count) {
  for (int i = 0; i < count; ++i) {
    auto& o = scene.CreateObject("hammer");
    scene.CreateObject("Body", &o.transform);
    o.AddComponent<Counter>();
    auto& a = o.AddComponent<engine::StateAnimator>();
    a.states = {LoopingClip()};
    a.Play("tick");
  }
}

void RunFrames(benchmark::State& state, engine::Scene& scene) {
  for (int i = 0; i < 10; ++i) scene.Frame(kStep);  // past first frames and initial overlaps
  uint64_t before = app::AllocationCount();
  for (auto _ : state) scene.Frame(kStep);
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(app::AllocationCount() - before) / static_cast<double>(state.iterations()));
}

// The load: 200 rigid bodies, 300 triggers and 50 animators in one frame.
void BM_PhysicsAnimFrame(benchmark::State& state) {
  engine::Time::Reset();
  engine::Random::SetSeed(1);
  engine::Scene scene;
  AddTriggers(scene, 300);
  AddBodies(scene, 200);
  AddAnimators(scene, 50);
  RunFrames(state, scene);
  auto* world = engine::PhysicsWorld::Find(&scene);
  state.counters["contacts"] = static_cast<double>(world ? world->ContactCount() : 0);
}
BENCHMARK(BM_PhysicsAnimFrame)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep(benchmark::State& state) {
  engine::Time::Reset();
  engine::Random::SetSeed(1);
  engine::Scene scene;
  AddTriggers(scene, static_cast<int>(state.range(0)));
  AddBodies(scene, static_cast<int>(state.range(1)));
  RunFrames(state, scene);
}
BENCHMARK(BM_PhysicsStep)->Args({300, 200})->Args({1000, 500})->Unit(benchmark::kMicrosecond);

// A burst's coins on a level: flat box coins thrown over a floor, three walls and a 10 x 10 field
// of tile boxes (104 solids), bouncing, then lying on what they fell on.
struct CoinLevel {
  engine::Scene scene;
  std::vector<engine::RigidBody*> coins;

  explicit CoinLevel(int count) {
    engine::Time::Reset();
    engine::Random::SetSeed(1);
    auto solid = [&](engine::Vector3 at, engine::Vector3 size) {
      auto& o = scene.CreateObject("solid");
      o.transform.SetLocalPosition(at);
      o.AddComponent<engine::BoxCollider>().size = size;
    };
    solid({0, -0.5f, 0}, {20, 1, 20});
    solid({-3.4f, 1, 3}, {0.3f, 2, 3});
    solid({3.4f, 1, 3}, {0.3f, 2, 3});
    solid({0, 1, 4.5f}, {7, 2, 0.3f});
    for (int x = 0; x < 10; ++x)
      for (int z = 0; z < 10; ++z)
        solid({-3.15f + 0.7f * static_cast<float>(x), 0.1f, -6.f + 0.7f * static_cast<float>(z)}, {0.63f, 0.28f, 0.63f});
    for (int i = 0; i < count; ++i) {
      auto& o = scene.CreateObject("coin");
      auto& c = o.AddComponent<engine::BoxCollider>();
      c.size = {0.4f, 0.05f, 0.4f};
      c.bounciness = 0.35f;
      auto& b = o.AddComponent<engine::RigidBody>();
      b.mass = 2.f;
      coins.push_back(&b);
    }
    Throw();
  }
  // Every coin from just above the floor, flat and still, then up and sideways.
  void Throw() {
    for (engine::RigidBody* b : coins) {
      b->GetTransform().SetLocalPosition({engine::Random::Range(-2.f, 2.f), 0.6f, engine::Random::Range(-1.f, 3.f)});
      b->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
      b->velocity = engine::Vector3::Zero();
      b->angularVelocity = engine::Vector3::Zero();
      b->AddForce({engine::Random::Range(-2.f, 2.f), engine::Random::Range(2.f, 7.f), engine::Random::Range(-2.f, 2.f)},
                  engine::ForceKind::Impulse);
    }
  }
};

// The coins lying still on what they fell on (the contacts stay every frame).
void BM_CoinsOnTheFloor(benchmark::State& state) {
  CoinLevel level(static_cast<int>(state.range(0)));
  for (int i = 0; i < 240; ++i) level.scene.Frame(kStep);  // landed and lying still
  RunFrames(state, level.scene);
}
BENCHMARK(BM_CoinsOnTheFloor)->Arg(50)->Unit(benchmark::kMicrosecond);

// One frame of the coins in the air and bouncing: thrown again, untimed, every 0.75 s, so
// that every timed frame has them flying, landing or sliding, never asleep.
void BM_CoinsFlying(benchmark::State& state) {
  CoinLevel level(static_cast<int>(state.range(0)));
  int frame = 0;
  bench::TimeFramesRenewed(
      state, level.scene, kStep, [&] { return ++frame % 90 == 0; }, [&] { level.Throw(); });
}
BENCHMARK(BM_CoinsFlying)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_AnimatorsPlaying(benchmark::State& state) {
  engine::Time::Reset();
  engine::Scene scene;
  AddAnimators(scene, static_cast<int>(state.range(0)));
  RunFrames(state, scene);
}
BENCHMARK(BM_AnimatorsPlaying)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

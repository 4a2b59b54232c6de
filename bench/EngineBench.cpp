// One frame of engine overhead: suspended routines, components with a per-frame step, and an
// event raised to many subscribers. Each reports allocations per frame.
#include <benchmark/benchmark.h>

#include "app/AllocationCounter.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/timing/Event.h"
#include "engine/timing/Routine.h"

namespace {

constexpr float kStep = 1.f / 120.f;

class Ticker : public engine::Component {
 public:
  int ticks = 0;
  void OnFrame() override { ++ticks; }
};

class Sleeper : public engine::Component {
 public:
  // A wait of 1e9 seconds is about 31 years of scene time, so with steps of 1/120 s the routine
  // stays suspended for the whole run.
  engine::Routine Sleep() { co_await engine::WaitSeconds(1e9f); }
  engine::Routine Tick() {
    // The loop has no exit: the routine suspends again on each pass, so each new frame has it to
    // resume.
    for (;;) co_await engine::NextFrame();
  }
};

// Call it after the timing loop, when the iteration count is final, with a count read just before
// the loop. For example, 600 new allocations over 300 iterations give 2.
void ReportAllocations(benchmark::State& state, uint64_t before) {
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(app::AllocationCount() - before) / static_cast<double>(state.iterations()));
}

void BM_FrameWithSuspendedRoutines(benchmark::State& state) {
  engine::Time::Reset();
  engine::Scene scene;
  auto& s = scene.CreateObject("sleepers").AddComponent<Sleeper>();
  for (int i = 0; i < state.range(0); ++i) s.StartRoutine(s.Sleep());
  // One untimed frame gets first-frame work out of the way before the allocation count is read.
  scene.Frame(kStep);
  uint64_t before = app::AllocationCount();
  for (auto _ : state) scene.Frame(kStep);
  ReportAllocations(state, before);
  // Items are routines times frames, so the reported rate is for single routines rather than whole
  // frames.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithSuspendedRoutines)->Arg(10000);

void BM_FrameWithResumingRoutines(benchmark::State& state) {
  engine::Time::Reset();
  engine::Scene scene;
  auto& s = scene.CreateObject("tickers").AddComponent<Sleeper>();
  for (int i = 0; i < state.range(0); ++i) s.StartRoutine(s.Tick());
  scene.Frame(kStep);
  uint64_t before = app::AllocationCount();
  for (auto _ : state) scene.Frame(kStep);
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithResumingRoutines)->Arg(10000);

void BM_FrameWithComponents(benchmark::State& state) {
  engine::Time::Reset();
  engine::Scene scene;
  for (int i = 0; i < state.range(0); ++i) scene.CreateObject("t").AddComponent<Ticker>();
  scene.Frame(kStep);
  uint64_t before = app::AllocationCount();
  for (auto _ : state) scene.Frame(kStep);
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000);

void BM_EventRaise(benchmark::State& state) {
  engine::Time::Reset();
  engine::Scene scene;
  // Declared after the scene, the event is destroyed before it, and so before the subscribers that
  // the scene owns.
  engine::Event<int, int> e;
  std::vector<Ticker*> subs;
  struct Sink : engine::Component {
    int sum = 0;
    void On(int a, int b) { sum += a + b; }
  };
  for (int i = 0; i < state.range(0); ++i) {
    auto& c = scene.CreateObject("s").AddComponent<Sink>();
    e.Subscribe(&c, &Sink::On);
  }
  uint64_t before = app::AllocationCount();
  // No scene frame runs here: an iteration is one raise, so allocs/frame means allocations per
  // raise. Each raise adds 3 to the sum of each subscriber.
  for (auto _ : state) e.Raise(1, 2);
  ReportAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventRaise)->Arg(100);

}  // namespace

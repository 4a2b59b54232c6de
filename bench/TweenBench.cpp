#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "app/AllocationCounter.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/timing/Tween.h"
#include "engine/timing/TweenManager.h"

namespace {

constexpr float kStep = 1.f / 120.f;

// One step of `range(0)` running tweens, each on an object of its own, reported per tween: the
// step the scene's frame takes. Endless back-and-forth keeps them running for as long as the
// benchmark measures. `between` runs untimed between steps.
template <class Make, class Between = std::nullptr_t>
void StepRunningTweens(benchmark::State& state, Make make, Between between = nullptr) {
  const int count = static_cast<int>(state.range(0));
  engine::Scene scene;
  std::vector<engine::SceneObject*> objects;
  objects.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) objects.push_back(&scene.CreateObject("o"));
  std::vector<float> values(static_cast<size_t>(count), 0.f);
  for (int i = 0; i < count; ++i) make(*objects[i], values[i], i).WithLoops(-1, engine::LoopType::Yoyo);
  engine::TweenManager& tweens = scene.Tweens();
  tweens.Step(kStep);  // every tween reads its start value
  const uint64_t allocationsBefore = app::AllocationCount();
  for (auto _ : state) {
    if constexpr (!std::is_null_pointer_v<Between>) {
      state.PauseTiming();
      between(objects);
      state.ResumeTiming();
    }
    tweens.Step(kStep);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["allocs/step"] = static_cast<double>(app::AllocationCount() - allocationsBefore) / steps;
  state.counters["per_tween"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * count);
  if (tweens.ActiveCount() != static_cast<size_t>(count)) state.SkipWithError("tweens stopped running");
}

// With repetitions, the least time is the one least disturbed by whatever else the machine runs.
double Least(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

void BM_TweenStepFloat(benchmark::State& state) {
  StepRunningTweens(state, [](engine::SceneObject& o, float& value, int i) {
    return engine::Tweens::To(
        o, [&value] { return value; }, [&value](float v) { value = v; }, 1.f + static_cast<float>(i % 7), 1.f);
  });
}
BENCHMARK(BM_TweenStepFloat)->Arg(10000)->ComputeStatistics("min", Least);

void BM_TweenStepPosition(benchmark::State& state) {
  StepRunningTweens(state, [](engine::SceneObject& o, float&, int i) {
    return engine::Tweens::Move(o.transform, {static_cast<float>(i % 13), 1.f, -2.f}, 1.f);
  });
}
BENCHMARK(BM_TweenStepPosition)->Arg(10000)->ComputeStatistics("min", Least);

// As in the game, where the frame reads every moved transform (its render does): each write then
// finds its transform fresh and marks it and its children stale again.
void BM_TweenStepPositionSeen(benchmark::State& state) {
  StepRunningTweens(
      state,
      [](engine::SceneObject& o, float&, int i) {
        return engine::Tweens::Move(o.transform, {static_cast<float>(i % 13), 1.f, -2.f}, 1.f);
      },
      [](const std::vector<engine::SceneObject*>& objects) {
        for (engine::SceneObject* o : objects) benchmark::DoNotOptimize(o->transform.Position());
      });
}
BENCHMARK(BM_TweenStepPositionSeen)->Arg(10000)->ComputeStatistics("min", Least);

}  // namespace

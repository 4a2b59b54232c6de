#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/AllocationCounter.h"
#include "engine/core/Scene.h"

namespace bench {

// Times one frame of the scene an iteration and reports its allocations per frame. Before a
// frame, whenever `due()` holds, `renew()` sets the work in flight up again, untimed.
template <class Due, class Renew>
void TimeFramesRenewed(benchmark::State& state, engine::Scene& scene, float step, Due due, Renew renew) {
  uint64_t allocations = 0;
  for (auto _ : state) {
    if (due()) {
      state.PauseTiming();
      renew();
      state.ResumeTiming();
    }
    const uint64_t before = app::AllocationCount();
    scene.Frame(step);
    allocations += app::AllocationCount() - before;
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

}  // namespace bench

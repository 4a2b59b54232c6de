#include <benchmark/benchmark.h>

#include "engine/core/Scene.h"

static void BM_EmptyFrame(benchmark::State& state) {
  engine::Scene scene;
  for (auto _ : state) scene.Frame(1.f / 120.f);
}
BENCHMARK(BM_EmptyFrame);

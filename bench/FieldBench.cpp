// The tile field's costs: one tap (group search, removal, flight set-up, column refill) on
// 10 x 10 and 20 x 20 fields, and one frame of a level with 100 tiles at rest, with and without
// 25 tiles in flight. Each reports allocations per iteration.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/AllocationCounter.h"
#include "bench/BenchFrames.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/storage/DataDirectory.h"
#include "game/economy/CoinDrop.h"
#include "game/economy/Coins.h"
#include "game/field/FlyTile.h"
#include "game/field/FlyTilePool.h"
#include "game/field/Lock.h"
#include "game/field/LockRegistry.h"
#include "game/field/TileConfig.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileItem.h"
#include "game/field/TileItemVisual.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/GameController.h"
#include "game/progress/TutorialManager.h"

namespace {

constexpr float kStep = 1.f / 120.f;

// A field with its templates, hub, registry, fly-tile pool and one lock of every colour.
struct FieldLevel {
  // Members are destroyed in reverse order, so the scene goes before the config and the templates
  // that its objects were given pointers to. Keep the scene declared after them.
  engine::Scene prototypes{false};
  std::unique_ptr<engine::Template> tile, fly;
  game::TileConfig config;
  engine::Scene scene;
  game::TileFieldGenerator* field = nullptr;
  game::FlyTilePool* flyPool = nullptr;
  std::vector<game::Lock*> locks;

  // Builds the level in a fixed order: templates from the prototypes, then the scene's objects and
  // their links, then one frame, then the field itself, and last enough frames to settle. The
  // benchmarks thus start from a field at rest.
  explicit FieldLevel(int size) {
    engine::Log::SetEcho(false);  // a pulse is logged for every tap
    engine::Time::Reset();
    // The fixed seed starts the field and the random taps from the same sequence in each run.
    engine::Random::SetSeed(1);
    engine::Scene::MakeCurrent(&scene);
    engine::PhysicsWorld::For(scene);
    auto& t = prototypes.CreateObject("Tile");
    auto& item = t.AddComponent<game::TileItem>();
    // Only the address is taken here; the config gets its colours further down, before the scene's
    // objects are built.
    item.tileConfig = &config;
    auto& v = prototypes.CreateObject("Visual", &t.transform);
    auto& visual = v.AddComponent<game::TileItemVisual>();
    visual.meshFilter = &v.AddComponent<engine::MeshRenderer>();
    visual.targetTile = &t.transform;
    item.smoothTile = &v;
    item.itemVisual = &visual;
    // The template is made only after the tile and its visual have been linked both ways.
    tile = std::make_unique<engine::Template>(t);
    auto& f = prototypes.CreateObject("Fly");
    f.AddComponent<game::FlyTile>().meshFilter = &f.AddComponent<engine::MeshRenderer>();
    fly = std::make_unique<engine::Template>(f);
    // The same six names are set as availableColorTileTypes below, so change both lists together.
    for (const char* type : {"a", "b", "c", "d", "e", "f"}) {
      game::TileConfig::TileTypeConfig c;
      c.tileType = type;
      c.tileMesh = engine::MeshShapes::BuiltIn("mesh:box");
      config.colorTiles.push_back(c);
    }

    scene.BeginBuild();
    auto* hub = &scene.CreateObject("Hub").AddComponent<game::GameController>();
    hub->SetEnabled(false);
    hub->maxKeys = 10;
    hub->tutorialManager = &scene.CreateObject("Tutorial").AddComponent<game::TutorialManager>();
    hub->tilesVisualContainer = &scene.CreateObject("Visuals");
    auto* difficulty = &scene.CreateObject("Difficulty").AddComponent<game::DifficultyManager>();
    difficulty->SetEnabled(false);
    scene.CreateObject("Locks").AddComponent<game::LockRegistry>();
    auto& coins = scene.CreateObject("Coins");
    coins.AddComponent<game::Coins>().coinDrop = &coins.AddComponent<game::CoinDrop>();
    flyPool = &scene.CreateObject("FlyTiles").AddComponent<game::FlyTilePool>();
    flyPool->flyTilePrefab = fly.get();
    flyPool->tileConfig = &config;
    field = &scene.CreateObject("Field").AddComponent<game::TileFieldGenerator>();
    field->width = field->depth = size;
    field->tilePrefab = tile.get();
    field->tileConfig = &config;
    field->difficultyManager = difficulty;
    field->flyTilePool = flyPool;
    hub->tileFieldGenerator = field;
    scene.EndBuild();
    difficulty->globalDifficultyLevel = difficulty->totalLevels - 1;  // all six colours
    field->availableColorTileTypes = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; ++i) {
      auto& o = scene.CreateObject("Lock");
      o.transform.SetLocalPosition({static_cast<float>(i), 0, -4});
      locks.push_back(&o.AddComponent<game::Lock>());
    }
    scene.Frame(kStep);  // pool, locks
    field->GenerateField();
    Settle();
  }
  // Runs before the members are destroyed, so that a destroyed scene is not left as the current
  // one.
  ~FieldLevel() { engine::Scene::MakeCurrent(nullptr); }

  // Until every flight has landed and every visual rests.
  void Settle() {
    // A fixed 240 frames of 1/120 s make 2 s of scene time. Nothing checks that the flights are
    // over, so longer flights would need more frames.
    for (int i = 0; i < 240; ++i) scene.Frame(kStep);
  }
  int Flying() const {
    int n = 0;
    // Null entries in the pool's list count as not flying.
    for (const auto& t : flyPool->AllTiles()) n += t && t->InFlight() ? 1 : 0;
    return n;
  }
};

// Suits loops in which every allocation counts. The tap benchmark keeps its own sum instead, as
// its pauses run frames that must stay out.
void ReportAllocations(benchmark::State& state, uint64_t before) {
  state.counters["allocs/iter"] = benchmark::Counter(
      static_cast<double>(app::AllocationCount() - before) / static_cast<double>(state.iterations()));
}

void BM_FieldTap(benchmark::State& state) {
  FieldLevel level(static_cast<int>(state.range(0)));
  const int size = static_cast<int>(state.range(0));
  int taps = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    const int x = engine::Random::Range(0, size), z = engine::Random::Range(0, size);
    const uint64_t before = app::AllocationCount();
    level.field->HandleTileClick(x, z);
    // Only the tap lies between the two readings, so neither the random draws nor the frames run
    // by Settle add to the sum.
    allocations += app::AllocationCount() - before;
    // No frame runs between taps, so the work they start piles up; after taps 20, 40 and so on it
    // is played out untimed.
    if (++taps % 20 == 0) {
      state.PauseTiming();
      level.Settle();
      state.ResumeTiming();
    }
  }
  state.counters["allocs/tap"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FieldTap)->Arg(10)->Arg(20);

void BM_FieldFrameAtRest(benchmark::State& state) {
  FieldLevel level(10);
  // Read after the level is built and settled, so that the set-up isn't counted.
  const uint64_t before = app::AllocationCount();
  for (auto _ : state) level.scene.Frame(kStep);
  ReportAllocations(state, before);
}
BENCHMARK(BM_FieldFrameAtRest);

// 25 tiles kept in the air: whenever a batch has landed, another one is launched untimed.
void BM_FieldFrameWith25Flying(benchmark::State& state) {
  FieldLevel level(10);
  // A target that takes no keys, so that it is still there for every batch.
  auto& target = level.scene.CreateObject("Target");
  target.tag = "WaterBox";
  target.transform.SetLocalPosition({2, 0, -4});
  std::vector<engine::Vector3> cells;
  // A 5 x 5 block of cells, row by row: i = 7 gives x 2 and z 1, i = 24 gives x 4 and z 4. The
  // field itself is not tapped in this benchmark, so its tiles stay in place while the flights
  // run.
  for (int i = 0; i < 25; ++i) cells.push_back(level.field->GetWorldPositionForTile(i % 5, i / 5));
  // Nothing flies once the level has settled, so the first iteration already launches a batch. The
  // due check scans the pool inside the measured time, and the last timed frames of a batch can
  // have fewer than 25 tiles in the air.
  bench::TimeFramesRenewed(
      state, level.scene, kStep, [&] { return level.Flying() == 0; },
      [&] {
        level.flyPool->CreateFlyTiles(cells, "a", &target);
        for (int i = 0; i < 4; ++i) level.scene.Frame(kStep);  // all 25 launched and past the pop set-up
      });
}
BENCHMARK(BM_FieldFrameWith25Flying);

}  // namespace

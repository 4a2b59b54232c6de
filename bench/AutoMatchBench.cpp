// The auto-match grid's costs: one press (its group, the repair, the first removal step) on 8 x 8
// and 16 x 16 grids, the same press carried through every frame until its column has refilled,
// and one frame while three overlapping refills run. Each reports allocations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AllocationCounter.h"
#include "bench/BenchFrames.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "game/automatch/AutoMatchGridManager.h"
#include "game/automatch/AutoTile.h"
#include "game/automatch/TilePool.h"
#include "game/economy/CoinDrop.h"
#include "game/economy/Coins.h"
#include "game/field/Lock.h"
#include "game/field/LockRegistry.h"
#include "game/field/TileConfig.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/GameController.h"
#include "game/progress/LevelConfig.h"
#include "game/progress/TutorialManager.h"
#include "game/rescue/PatienceManager.h"

namespace {

constexpr float kStep = 1.f / 120.f;
// A press's removal, its column's pause and refill all fit in this (a group of up to ten tiles).
constexpr int kPressFrames = 120;

// A grid with its catalogue of six colours, a hub, the registry and locks of three colours (the
// other three sink), built and settled. Presses have no cooldown.
struct GridLevel {
  engine::Scene prototypes{false};
  std::vector<std::unique_ptr<engine::Template>> keys;
  game::TileConfig config;
  game::LevelConfig levels;
  engine::Scene scene;
  game::AutoMatchGridManager* grid = nullptr;

  explicit GridLevel(int size) {
    engine::Log::SetEcho(false);  // a pulse is logged for every press
    engine::Time::Reset();
    engine::Random::SetSeed(1);
    engine::Scene::MakeCurrent(&scene);
    engine::PhysicsWorld::For(scene);
    for (const char* type : {"a", "b", "c", "d", "e", "f"}) {
      auto& key = prototypes.CreateObject(std::string("Key_") + type);
      auto& renderer = key.AddComponent<engine::MeshRenderer>();
      key.AddComponent<engine::BoxCollider>();
      key.AddComponent<game::AutoTile>().meshFilter = &renderer;
      keys.push_back(std::make_unique<engine::Template>(key));
      game::TileConfig::TileTypeConfig c;
      c.tileType = type;
      c.keyPrefab = keys.back().get();
      c.tileMesh = engine::MeshShapes::BuiltIn("mesh:box");
      config.colorTiles.push_back(c);
    }

    scene.BeginBuild();
    auto* hub = &scene.CreateObject("Hub").AddComponent<game::GameController>();
    hub->SetEnabled(false);
    hub->levelConfig = &levels;
    hub->tutorialManager = &scene.CreateObject("Tutorial").AddComponent<game::TutorialManager>();
    auto* patience = &scene.CreateObject("Patience").AddComponent<game::PatienceManager>();
    patience->SetEnabled(false);
    hub->patienceManager = patience;
    auto* difficulty = &scene.CreateObject("Difficulty").AddComponent<game::DifficultyManager>();
    difficulty->SetEnabled(false);
    hub->difficultyManager = difficulty;
    auto* registry = &scene.CreateObject("Locks").AddComponent<game::LockRegistry>();
    auto& coins = scene.CreateObject("Coins");
    coins.AddComponent<game::Coins>().coinDrop = &coins.AddComponent<game::CoinDrop>();
    auto& camera = scene.CreateObject("Camera");
    camera.tag = "MainCamera";
    camera.transform.SetLocalPosition({0, 20, static_cast<float>(size) * 0.5f});
    camera.AddComponent<engine::Camera>();
    auto& gridObject = scene.CreateObject("Grid");
    grid = &gridObject.AddComponent<game::AutoMatchGridManager>();
    grid->tileConfig = &config;
    grid->gridWidth = grid->gridHeight = size;
    grid->activeColorTileTypesCount = 6;
    grid->difficultyManager = difficulty;
    grid->clickCooldown = 0.f;
    scene.EndBuild();
    for (int i = 0; i < 3; ++i) {
      auto& o = scene.CreateObject("Lock");
      o.transform.SetLocalPosition({static_cast<float>(i), 0, -4});
      auto& lock = o.AddComponent<game::Lock>();
      lock.SetEnabled(false);
      lock.needKeys = lock.currentKeys = 1000000;  // never opens
      lock.SetTypeLock(config.colorTiles[static_cast<size_t>(i)].tileType);
      registry->RegisterLock(lock.TypeLock(), &lock);
    }
    scene.Frame(kStep);  // the grid prepares its cells
    grid->CreateGrid();
    Frames(static_cast<int>(static_cast<float>(size * size) * grid->delayBetweenTiles / kStep) + kPressFrames);
  }
  ~GridLevel() { engine::Scene::MakeCurrent(nullptr); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kStep);
  }
  // The tile of a random cell or, where a press emptied that one meanwhile, of the next filled
  // cell after it: every press has a tile to take. None only for a grid emptied whole.
  game::AutoTile* RandomTile(int columns) const {
    const int cells = columns * grid->Height();
    const int start = engine::Random::Range(0, cells);
    for (int i = 0; i < cells; ++i) {
      const int cell = (start + i) % cells;
      if (game::AutoTile* tile = grid->AutoTileAt(cell % columns, cell / columns)) return tile;
    }
    return nullptr;
  }
};

void BM_GridPress(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  GridLevel level(size);
  uint64_t allocations = 0;
  int presses = 0;
  for (auto _ : state) {
    game::AutoTile* tile = level.RandomTile(size);
    const uint64_t before = app::AllocationCount();
    level.grid->OnTileClicked(tile);
    allocations += app::AllocationCount() - before;
    if (++presses % 10 == 0) {
      state.PauseTiming();
      level.Frames(kPressFrames);
      state.ResumeTiming();
    }
  }
  state.counters["allocs/press"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["cells"] = size * size;
}
BENCHMARK(BM_GridPress)->Arg(8)->Arg(16);

// A press and every frame after it until its group has gone and its columns have refilled.
void BM_GridPressThroughRefill(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  GridLevel level(size);
  const uint64_t before = app::AllocationCount();
  for (auto _ : state) {
    level.grid->OnTileClicked(level.RandomTile(size));
    level.Frames(kPressFrames);
  }
  state.counters["allocs/press"] = benchmark::Counter(
      static_cast<double>(app::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GridPressThroughRefill)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

// One frame while three presses, a frame apart, in three columns, are being removed, compacted
// and refilled side by side. New presses are made untimed whenever the last three have settled.
void BM_GridFrameThreeRefills(benchmark::State& state) {
  GridLevel level(10);
  int frame = 0;
  bench::TimeFramesRenewed(
      state, level.scene, kStep, [&] { return frame++ % kPressFrames == 0; },
      [&] {
        for (int column : {1, 4, 7}) {
          level.grid->OnTileClicked(level.grid->AutoTileAt(column, 0));
          level.Frames(1);
        }
      });
}
BENCHMARK(BM_GridFrameThreeRefills);

// A frame of a built grid at rest, for the floor the refills stand on.
void BM_GridFrameAtRest(benchmark::State& state) {
  GridLevel level(10);
  const uint64_t before = app::AllocationCount();
  for (auto _ : state) level.scene.Frame(kStep);
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(app::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GridFrameAtRest);

}  // namespace

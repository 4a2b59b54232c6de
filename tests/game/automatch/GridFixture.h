#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScenarioVerbs.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/automatch/AutoMatchGridManager.h"
#include "game/automatch/AutoTile.h"
#include "game/automatch/GridIntegrityManager.h"
#include "game/automatch/RandomTileAdder.h"
#include "game/automatch/SpecialTiles.h"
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
#include "support/GameSceneEnvironment.h"

// A scene built in code around one auto-match grid: a catalogue of six colours ("a" to "f") and
// "skull" (aimed at objects tagged "Stickman"), each with a key template carrying a collider and
// an AutoTile; a disabled hub with a difficulty table, the tutorial and a patience timer that
// does not fill by itself (so that only presses move it); the lock registry, coins, a camera
// looking straight down at the grid, and a UI system with one screen canvas. The grid's object
// also holds the special-tile tool and the tile adder (type "a"). Tear-down checks the cells.
class GridFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.f / 120.f;
  inline static const std::vector<std::string> kColours = {"a", "b", "c", "d", "e", "f"};

  void SetUp() override {
    env.Open(scene, "grid");
    BuildCatalogue();
  }
  void TearDown() override {
    testing_support::GameSceneEnvironment::ExpectNoFaults(log);
    if (grid && grid->HasCells()) CheckCells();
    env.Close(scene);
  }

  // The scene; the grid prepares its cells on the first frame and builds nothing.
  void Build(int width = 5, int height = 5, int difficultyIndex = 0, int colours = 3) {
    scene.BeginBuild();
    auto& hubObject = Object("Hub");
    hub = &hubObject.AddComponent<game::GameController>();
    hub->SetEnabled(false);
    hub->levelConfig = &levels;
    hub->tutorialManager = &Object("Tutorial").AddComponent<game::TutorialManager>();
    patience = &Object("Patience").AddComponent<game::PatienceManager>();
    patience->SetEnabled(false);
    hub->patienceManager = patience;
    difficulty = &Object("Difficulty").AddComponent<game::DifficultyManager>();
    difficulty->SetEnabled(false);
    hub->difficultyManager = difficulty;
    registry = &Object("Locks").AddComponent<game::LockRegistry>();
    auto& coinsObject = Object("Coins");
    coinsObject.AddComponent<game::Coins>().coinDrop = &coinsObject.AddComponent<game::CoinDrop>();

    auto& gridRoot = Object("GridRoot");
    auto& gridObject = scene.CreateObject("Grid", &gridRoot.transform);
    grid = &gridObject.AddComponent<game::AutoMatchGridManager>();
    grid->tileConfig = &config;
    grid->gridWidth = width;
    grid->gridHeight = height;
    grid->activeColorTileTypesCount = colours;
    grid->difficultyManager = difficulty;
    specials = &gridObject.AddComponent<game::SpecialTiles>();
    specials->gridManager = grid;
    specials->difficultyManager = difficulty;
    grid->specialTiles = specials;
    adder = &gridObject.AddComponent<game::RandomTileAdder>();
    adder->gridManager = grid;
    adder->tileTypeToAdd = "a";

    auto& cam = Object("Camera");
    cam.tag = "MainCamera";
    cam.transform.SetLocalPosition({0.f, 20.f, (static_cast<float>(height) - 1.f) * 0.5f});
    cam.transform.SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
    cam.AddComponent<engine::Camera>();
    canvas = &Object("Canvas").AddComponent<engine::Canvas>();
    scene.EndBuild();
    difficulty->globalDifficultyLevel = difficultyIndex;
    patience->InitializePatience(100.f);
    Frames(1);  // the grid prepares; its repair starts a frame later
    Frames(1);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kStep);
  }
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 120.f))); }

  // A full build, run to its end, and time past the first press's cooldown.
  void BuildGrid() {
    grid->CreateGrid();
    Seconds(grid->delayBetweenTiles * static_cast<float>(grid->Width() * grid->Height()) + 0.6f);
  }

  // Sets the cells row by row: rows[z][x], the first string is row 0; '.' leaves a cell empty
  // and 's' is a skull. Tiles come from the pool as the grid's own placements do, already still.
  void Layout(const std::vector<std::string>& rows) {
    for (int x = 0; x < grid->Width(); ++x)
      for (int z = 0; z < grid->Height(); ++z) grid->RemoveTile(x, z);
    for (size_t z = 0; z < rows.size(); ++z)
      for (size_t x = 0; x < rows[z].size(); ++x)
        if (rows[z][x] != '.') Put(static_cast<int>(x), static_cast<int>(z), rows[z][x] == 's' ? "skull" : std::string(1, rows[z][x]));
  }
  game::AutoTile* Put(int x, int z, const std::string& type) {
    engine::SceneObject* o = grid->tilePool->GetTile(type, engine::Vector3::Zero(), engine::Quaternion::Identity());
    EXPECT_NE(o, nullptr) << type;
    if (!o) return nullptr;
    o->transform.SetParent(&grid->tileContainer->transform, true);
    o->transform.SetLocalPosition(grid->CellLocalPosition(x, z));
    auto* t = o->GetComponent<game::AutoTile>();
    t->Initialize(x, z, grid, &config, type);
    grid->SetCell(x, z, o);
    return t;
  }
  std::string TypeAt(int x, int z) const {
    const game::AutoTile* t = grid->AutoTileAt(x, z);
    return t ? t->tileType : "";
  }
  // Row z as a string, one letter a column ('.' empty, 's' skull).
  std::string Row(int z) const {
    std::string out;
    for (int x = 0; x < grid->Width(); ++x) {
      const std::string t = TypeAt(x, z);
      out += t.empty() ? '.' : (t == "skull" ? 's' : t[0]);
    }
    return out;
  }
  int EmptyCells() const {
    int n = 0;
    for (int x = 0; x < grid->Width(); ++x)
      for (int z = 0; z < grid->Height(); ++z) n += grid->TileAt(x, z) ? 0 : 1;
    return n;
  }
  // A press as a finger makes it: through the camera, the UI and the tile's collider.
  void Press(int x, int z) {
    engine::Vector2 screen;
    ASSERT_EQ(app::GridCellOnScreen(scene, x, z, screen), "");
    engine::UiSystem::InjectTap(screen.x, screen.y);
    Frames(1);
  }

  // A lock of a type that needs `keys`, registered, standing at a world position. It stays
  // disabled, so it draws nothing on its own.
  game::Lock& AddLock(const std::string& type, int keys, engine::Vector3 position) {
    auto& o = scene.CreateObject("Lock_" + type + std::to_string(lockCount_++));
    o.transform.SetLocalPosition(position);
    auto& lock = o.AddComponent<game::Lock>();
    lock.SetEnabled(false);
    lock.needKeys = lock.currentKeys = keys;
    lock.SetTypeLock(type);
    registry->RegisterLock(type, &lock);
    return lock;
  }

  // Every cell's tile is live, held by that cell and not queued in the pool; the grid's count of
  // strays matches the cells.
  void CheckCells() const {
    int strays = 0;
    for (int x = 0; x < grid->Width(); ++x)
      for (int z = 0; z < grid->Height(); ++z) {
        const game::AutoTile* t = grid->AutoTileAt(x, z);
        if (!t) continue;
        EXPECT_TRUE(grid->Holds(*t)) << x << "," << z;
        EXPECT_FALSE(grid->tilePool->IsQueued(t->Owner())) << x << "," << z;
        strays += (t->gridX != x || t->gridZ != z) ? 1 : 0;
      }
    EXPECT_EQ(grid->StrayCount(), strays);
  }

  engine::LogCapture log;
  testing_support::GameSceneEnvironment env;
  // Declared before the scene, so that the scene goes first.
  engine::Scene prototypes{false};
  std::map<std::string, std::unique_ptr<engine::Template>> keyTemplates;
  game::TileConfig config;
  game::LevelConfig levels;
  engine::Scene scene;

  game::GameController* hub = nullptr;
  game::PatienceManager* patience = nullptr;
  game::DifficultyManager* difficulty = nullptr;
  game::LockRegistry* registry = nullptr;
  game::AutoMatchGridManager* grid = nullptr;
  game::SpecialTiles* specials = nullptr;
  game::RandomTileAdder* adder = nullptr;
  engine::Canvas* canvas = nullptr;

 private:
  void BuildCatalogue() {
    for (const std::string& type : kColours) config.colorTiles.push_back(Record(type, ""));
    config.specialTiles.push_back(Record("skull", "Stickman"));
  }
  game::TileConfig::TileTypeConfig Record(const std::string& type, const std::string& tag) {
    auto& key = prototypes.CreateObject("Key_" + type);
    auto& renderer = key.AddComponent<engine::MeshRenderer>();
    key.AddComponent<engine::BoxCollider>().size = {0.9f, 0.4f, 0.9f};
    auto& tile = key.AddComponent<game::AutoTile>();
    tile.meshFilter = &renderer;
    tile.targetToFlyTag = tag;
    auto& t = keyTemplates[type];
    t = std::make_unique<engine::Template>(key);
    t->id = "templates/keys/key_" + type;
    game::TileConfig::TileTypeConfig c;
    c.tileType = type;
    c.keyPrefab = t.get();
    c.tileMesh = engine::MeshShapes::BuiltIn("mesh:box");
    return c;
  }
  engine::SceneObject& Object(const std::string& name) { return scene.CreateObject(name); }

  int lockCount_ = 0;
};

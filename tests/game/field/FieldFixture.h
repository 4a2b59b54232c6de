/*
 * Base class for tests that play on a tile field made wholly in code. SetUp fills the catalogue
 * and makes the templates from objects in a separate prototypes scene; the test then calls Build
 * for the scene, Layout for a known grid, and Frames or Seconds to let time pass. Field, pool and
 * locks are handed plain pointers to the fixture's templates and its one config, so those members
 * have to outlive the scene. The object pointers are null until Build has run, so it comes before
 * the helpers that use them.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/services/Haptics.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/SaveData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/CoinDrop.h"
#include "game/economy/Coins.h"
#include "game/field/FlyTile.h"
#include "game/field/FlyTilePool.h"
#include "game/field/Lock.h"
#include "game/field/LockColor.h"
#include "game/field/LockRegistry.h"
#include "game/field/TileConfig.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileItem.h"
#include "game/field/TileItemVisual.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/GameController.h"
#include "game/progress/TutorialManager.h"
#include "support/GameSceneEnvironment.h"

// A scene built in code around one tile field: a catalogue of six colours ("a" to "f") and
// "skull", the tile, fly-tile and lock-visual templates, a hub (disabled: only its references and
// level state are used), a difficulty manager, the lock registry, the fly-tile pool, a camera
// looking straight down at the field, and a UI system with one screen canvas.
class FieldFixture : public ::testing::Test {
 protected:
  // Seconds has the rate of 120 written out again, so the two must change together.
  static constexpr float kStep = 1.f / 120.f;
  // Names are one letter long because Layout reads one character per cell, and "s" is taken by the
  // skull. BuildCatalogue pairs this list with its shapes by index.
  inline static const std::vector<std::string> kColours = {"a", "b", "c", "d", "e", "f"};

  void SetUp() override {
    env.Open(scene, "field");
    // Done here and not in Build, because BuildCatalogue appends to config: a second run would
    // list every colour twice.
    BuildCatalogue();
  }
  void TearDown() override {
    // The log is judged before the scene closes, so messages written while closing do not count.
    testing_support::GameSceneEnvironment::ExpectNoFaults(log);
    env.Close(scene);
  }

  // The scene; the field deals nothing until GenerateField.
  void Build(int width = 5, int depth = 5, int difficultyIndex = 0) {
    scene.BeginBuild();
    auto& hubObject = Object("Hub");
    hub = &hubObject.AddComponent<game::GameController>();
    hub->SetEnabled(false);
    // At 7 a lock draws exactly seven keys, which lets tests rely on the number; at 10 it would
    // draw 7, 8 or 9.
    hub->maxKeys = 7;
    hub->tutorialManager = &Object("Tutorial").AddComponent<game::TutorialManager>();
    hub->tilesVisualContainer = &Object("Visuals");
    difficulty = &Object("Difficulty").AddComponent<game::DifficultyManager>();
    difficulty->SetEnabled(false);
    registry = &Object("Locks").AddComponent<game::LockRegistry>();
    auto& coinsObject = Object("Coins");
    coinsObject.AddComponent<game::Coins>().coinDrop = &coinsObject.AddComponent<game::CoinDrop>();
    auto& poolObject = Object("FlyTiles");
    flyPool = &poolObject.AddComponent<game::FlyTilePool>();
    flyPool->flyTilePrefab = flyTemplate.get();
    flyPool->tileConfig = &config;
    auto& fieldObject = Object("Field");
    field = &fieldObject.AddComponent<game::TileFieldGenerator>();
    field->width = width;
    field->depth = depth;
    field->tilePrefab = tileTemplate.get();
    field->tileConfig = &config;
    field->difficultyManager = difficulty;
    field->flyTilePool = flyPool;
    hub->tileFieldGenerator = field;
    hub->difficultyManager = difficulty;
    auto& cam = Object("Camera");
    cam.tag = "MainCamera";
    // Cells run from 0 to width - 1, hence the - 1: a 5 x 5 field puts the camera at (2, 20, 2),
    // over the middle cell.
    cam.transform.SetLocalPosition({(width - 1) * 0.5f, 20.f, (depth - 1) * 0.5f});
    cam.transform.SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
    cam.AddComponent<engine::Camera>();
    canvas = &Object("Canvas").AddComponent<engine::Canvas>();
    scene.EndBuild();
    // Written after the build and before the first frame, so the level is in place when that frame
    // runs.
    difficulty->globalDifficultyLevel = difficultyIndex;
    Frames(1);  // the field makes its pool
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kStep);
  }
  // Rounds to whole frames, so 0.5 s is 60 frames; plain truncation could lose a frame when the
  // float product falls just below a whole number.
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 120.f))); }

  // Deals, then sets the types row by row: rows[z][x], the first string is row 0.
  void Layout(const std::vector<std::string>& rows) {
    // Dealing comes first because the loop only retypes existing tiles. Rows must fit inside the
    // grid; cells they do not cover keep the type they were dealt.
    field->GenerateField();
    for (size_t z = 0; z < rows.size(); ++z)
      for (size_t x = 0; x < rows[z].size(); ++x) {
        std::string t(1, rows[z][x]);
        if (t == "s") t = "skull";
        ASSERT_TRUE(field->TileAt(static_cast<int>(x), static_cast<int>(z))->SetType(t));
      }
  }
  std::string TypeAt(int x, int z) const {
    // An empty cell gives "", so tests can compare types without a null check.
    const game::TileItem* t = field->TileAt(x, z);
    return t ? t->GetTileType() : "";
  }
  int EmptyCells() const {
    int n = 0;
    for (int x = 0; x < field->GridWidth(); ++x)
      for (int z = 0; z < field->GridDepth(); ++z) n += field->TileAt(x, z) ? 0 : 1;
    return n;
  }

  // A lock at a world position; it takes its type on the next frame.
  game::Lock& AddLock(const std::string& name, engine::Vector3 position, bool withCatalogue = true) {
    auto& o = scene.CreateObject(name, &Room().transform);
    // The position counts as a world position only while Room stays at its default transform.
    o.transform.SetLocalPosition(position);
    auto& lock = o.AddComponent<game::Lock>();
    // Without a catalogue the lock still registers and takes keys, but it gets no visual.
    if (withCatalogue) lock.tileConfig = &config;
    return lock;
  }
  // A lock of that type needing that many keys, registered before this returns.
  game::Lock& TypedLock(const std::string& type, int keys, engine::Vector3 position) {
    // The type is forced by cutting the palette to one entry for the frame in which the lock
    // chooses. The palette is copied, not referenced, so that it can be put back. needKeys is set
    // after that frame, since the lock's own draw would overwrite an earlier value.
    const std::vector<std::string> palette = field->availableColorTileTypes;
    field->availableColorTileTypes = {type};
    game::Lock& lock = AddLock("Lock_" + type + std::to_string(keys), position);
    Frames(1);
    lock.needKeys = keys;
    field->availableColorTileTypes = palette;
    return lock;
  }
  engine::SceneObject& Room() {
    // Made on first use and then kept, so a test without locks has no Room. The pointer is not
    // renewed, so Room must not be destroyed during a test.
    if (!room_) room_ = &scene.CreateObject("Room");
    return *room_;
  }
  engine::SceneObject& Human(const std::string& name, engine::Vector3 position) {
    auto& o = scene.CreateObject(name);
    // No component is added: tag, name and place are enough for skull tiles to find and take a
    // human.
    o.tag = "Stickman";
    o.transform.SetLocalPosition(position);
    return o;
  }

  // Members are destroyed in reverse order, so the log goes last and outlives everything that may
  // write to it.
  engine::LogCapture log;
  testing_support::GameSceneEnvironment env;
  // Declared before the scene, so that the scene goes first.
  engine::Scene prototypes{false};
  std::unique_ptr<engine::Template> tileTemplate, flyTemplate;
  // Owns the templates that config refers to by raw pointer as LockPrefab.
  std::map<std::string, std::unique_ptr<engine::Template>> lockTemplates;
  game::TileConfig config;
  engine::Scene scene;

  // Set by Build and owned by the scene, like the pointers below; they are not to be deleted here.
  game::GameController* hub = nullptr;
  game::DifficultyManager* difficulty = nullptr;
  game::LockRegistry* registry = nullptr;
  game::FlyTilePool* flyPool = nullptr;
  game::TileFieldGenerator* field = nullptr;
  engine::Canvas* canvas = nullptr;

 private:
  void BuildCatalogue() {
    // Tile: the logic object and its visual child.
    auto& tile = prototypes.CreateObject("Tile");
    auto& item = tile.AddComponent<game::TileItem>();
    item.tileConfig = &config;
    auto& visual = prototypes.CreateObject("Visual", &tile.transform);
    auto& renderer = visual.AddComponent<engine::MeshRenderer>();
    auto& follow = visual.AddComponent<game::TileItemVisual>();
    follow.meshFilter = &renderer;
    follow.targetTile = &tile.transform;
    // The links run both ways: the tile reaches its visual through smoothTile and itemVisual, and
    // the visual reaches the tile through targetTile.
    item.smoothTile = &visual;
    item.itemVisual = &follow;
    tileTemplate = std::make_unique<engine::Template>(tile);
    tileTemplate->id = "templates/tile";

    auto& fly = prototypes.CreateObject("FlyTile");
    auto& flyRenderer = fly.AddComponent<engine::MeshRenderer>();
    fly.AddComponent<game::FlyTile>().meshFilter = &flyRenderer;
    flyTemplate = std::make_unique<engine::Template>(fly);
    flyTemplate->id = "templates/fly_tile";

    // Taken by the index of the colour, so "a" is the box and "f" the quad. A seventh colour needs
    // a seventh shape, or the loop reads past the end.
    const char* shapes[] = {"mesh:box", "mesh:sphere", "mesh:cylinder", "mesh:capsule", "mesh:rounded-box", "mesh:quad"};
    for (size_t i = 0; i < kColours.size(); ++i) {
      game::TileConfig::TileTypeConfig c;
      c.tileType = kColours[i];
      c.tileMesh = engine::MeshShapes::BuiltIn(shapes[i]);
      c.LockPrefab = LockVisual(kColours[i]);
      config.colorTiles.push_back(c);
    }
    // The skull goes into specialTiles and gets no lock visual. It shares the sphere with "b", so
    // the mesh alone does not tell the two apart.
    game::TileConfig::TileTypeConfig skull;
    skull.tileType = "skull";
    skull.tileMesh = engine::MeshShapes::BuiltIn("mesh:sphere");
    config.specialTiles.push_back(skull);
  }
  engine::Template* LockVisual(const std::string& type) {
    auto& root = prototypes.CreateObject("LockVisual_" + type);
    auto& colors = root.AddComponent<game::LockColor>();
    colors.counter = &prototypes.CreateObject("Counter", &root.transform).AddComponent<engine::UiLabel>();
    // Loops over the addresses of the two fields, so that one body can both pick the child's name
    // and store the new object in the right field.
    for (auto* half : {&colors.lock_top, &colors.lock_bottom}) {
      auto& o = prototypes.CreateObject(half == &colors.lock_top ? "Top" : "Bottom", &root.transform);
      // Kinematic halves stay in place until the lock opens, which turns this off.
      o.AddComponent<engine::RigidBody>().kinematic = true;
      *half = &o;
    }
    // Call this once per type: a second call would replace the template and leave the pointer
    // returned earlier dangling.
    auto& t = lockTemplates[type];
    t = std::make_unique<engine::Template>(root);
    t->id = "templates/lock_" + type;
    return t.get();
  }
  engine::SceneObject& Object(const std::string& name) { return scene.CreateObject(name); }

  engine::SceneObject* room_ = nullptr;
};

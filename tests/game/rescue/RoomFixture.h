#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimState.h"
#include "engine/anim/ParticleBurst.h"
#include "engine/anim/StateAnimator.h"
#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/SplinePath.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/field/TileConfig.h"
#include "game/rescue/Chair.h"
#include "game/rescue/RescueFixture.h"
#include "game/rescue/Stickman.h"
#include "game/rescue/TimeRoomSpline.h"
#include "game/rescue/TimerAnimation.h"
#include "game/rescue/UpdatedSplineObjectSpawner.h"
#include "game/rescue/WaterBox.h"
#include "game/rescue/WaterRoom.h"

// The level flow's scene with a level slid in; the rooms are built as templates in code and placed
// under the level's copy, so that their first frame comes on the next frame, as it does while a
// level slides in. Figures are tagged "Stickman", carry a box collider, a Stickman with an animator
// ("idle", "run") and a "Body" renderer. The level also holds a timer display (TimerAnimation) with
// "Forward" and "Back".
class RoomFixture : public RescueFixture {
 protected:
  void SetUp() override {
    RescueFixture::SetUp();
    engine::PhysicsWorld::For(scene);
    humans->Initialize(10, 10);
    auto& display = scene.CreateObject("Display", &Level().transform);
    displayAnimator = &display.AddComponent<engine::StateAnimator>();
    displayAnimator->states = {State("idle"), State("Forward"), State("Back")};
    display.AddComponent<game::TimerAnimation>().timerAnimator = displayAnimator;
    Frames(1);
  }

  engine::SceneObject& Level() { return *hub->currentTrialObject; }
  void Click(int n = 1) {
    for (int i = 0; i < n; ++i) field->OnTileClicked.Raise(0, 0, {});
  }
  void SetDifficulty(int index) { difficulty->globalDifficultyLevel = index; }
  // The copy of a template, under the level, started on the next frame.
  engine::SceneObject& Place(engine::Template& t, engine::Vector3 at = engine::Vector3::Zero()) {
    engine::SceneObject& o = engine::Spawn(t, &Level().transform);
    o.transform.SetLocalPosition(at);
    return o;
  }

  static engine::AnimState State(const char* name, float duration = 0.2f) {
    engine::AnimState s;
    s.name = name;
    s.duration = duration;
    return s;
  }
  engine::Material* NewMaterial() {
    materials.push_back(std::make_unique<engine::Material>());
    return materials.back().get();
  }
  engine::Template& Keep(engine::SceneObject& prototype) {
    templates.push_back(std::make_unique<engine::Template>(prototype));
    return *templates.back();
  }

  // A figure under `parent` (a root prototype when none).
  engine::SceneObject& FigurePrototype(const std::string& name, engine::SceneObject* parent = nullptr) {
    auto& o = prototypes.CreateObject(name, parent ? &parent->transform : nullptr);
    o.tag = game::Stickman::kTag;
    o.AddComponent<engine::BoxCollider>().size = engine::Vector3(0.5f, 1.3f, 0.5f);
    auto& figure = o.AddComponent<game::Stickman>();
    auto& animator = o.AddComponent<engine::StateAnimator>();
    animator.states = {State("idle"), State("run")};
    figure.animator = &animator;
    auto& body = prototypes.CreateObject("Body", &o.transform);
    body.AddComponent<engine::MeshRenderer>().SetSharedMaterial(NewMaterial());
    return o;
  }
  engine::Template& FigureTemplate() {
    if (!figureTemplate_) figureTemplate_ = &Keep(FigurePrototype("Figure"));
    return *figureTemplate_;
  }

  // A box holding `figures` figures, its water body and a surface with two materials.
  engine::Template& WaterBoxTemplate(int figures = 1, float capacity = 100.f, engine::Vector2 range = {0.1f, 0.5f}) {
    auto& root = prototypes.CreateObject("WaterBox");
    auto& box = root.AddComponent<game::WaterBox>();
    box.maxTimerDuration = capacity;
    box.waterFillRange = range;
    box.waterBlood = blood = NewMaterial();
    auto& water = prototypes.CreateObject("Water", &root.transform);
    box.objectToScale = &water;
    auto& surface = water.AddComponent<engine::MeshRenderer>();
    surface.SetSharedMaterial(NewMaterial(), 0);
    surface.SetSharedMaterial(NewMaterial(), 1);
    box.waterMesh = &surface;
    for (int i = 0; i < figures; ++i)
      box.stickman.emplace_back(FigurePrototype("Figure" + std::to_string(i), &root).GetComponent<game::Stickman>());
    return Keep(root);
  }

  // A chair with its figure, the electric effect, the pop-in model and a wire of two materials.
  engine::Template& ChairTemplate(int maxClicks = 10, int minClicks = 3) {
    auto& root = prototypes.CreateObject("Chair");
    auto& chair = root.AddComponent<game::Chair>();
    chair.maxClicks = maxClicks;
    chair.minClicks = minClicks;
    chair.eleStickman = shock = NewMaterial();
    auto& animator = root.AddComponent<engine::StateAnimator>();
    animator.states = {State("electricity")};
    chair.animator = &animator;
    auto& model = prototypes.CreateObject("Model", &root.transform);
    chair.scaleObject = &model;
    auto& figure = FigurePrototype("Figure", &model);
    chair.stickman = figure.GetComponent<game::Stickman>();
    chair.stickmanMeshRenderer = figure.transform.Find("Body")->Owner().GetComponent<engine::MeshRenderer>();
    auto& spark = prototypes.CreateObject("Electricity", &model.transform);
    spark.SetActive(false);
    chair.electricity = &spark;
    auto& wire = prototypes.CreateObject("Wire", &model.transform).AddComponent<engine::MeshRenderer>();
    wire.SetSharedMaterial(NewMaterial(), 0);
    engine::Material* glow = NewMaterial();
    glow->shader = "crop";
    wire.SetSharedMaterial(glow, 1);
    chair.wireMeshRenderer = &wire;
    return Keep(root);
  }

  // A room placing `objectTemplate` at `points` spawn points 2 apart along x; a null entry in
  // `missing` leaves that point unset.
  engine::Template& WaterRoomTemplate(engine::Template& objectTemplate, int points = 3, int missing = -1) {
    auto& root = prototypes.CreateObject("WaterRoom");
    auto& room = root.AddComponent<game::WaterRoom>();
    room.waterBoxPrefab = &objectTemplate;
    for (int i = 0; i < points; ++i) {
      auto& point = prototypes.CreateObject("Point" + std::to_string(i), &root.transform);
      point.transform.SetLocalPosition(engine::Vector3(2.f * static_cast<float>(i), 0, 0));
      room.spawnPoints.emplace_back(i == missing ? nullptr : &point.transform);
    }
    room.floorMeshRenderer = &prototypes.CreateObject("Floor", &root.transform).AddComponent<engine::MeshRenderer>();
    return Keep(root);
  }

  // A gas room over closed square paths of side `side` (length 4 side), one a path, with both
  // images, the label and one gas effect.
  engine::Template& GasRoomTemplate(int paths = 1, float side = 5.f, int objectsPerSpline = 5) {
    auto& root = prototypes.CreateObject("GasRoom");
    auto& room = root.AddComponent<game::TimeRoomSpline>();
    room.stickmanPrefab = &FigureTemplate();
    room.objectsPerSpline = objectsPerSpline;
    for (int i = 0; i < paths; ++i) {
      auto& holder = prototypes.CreateObject("Path" + std::to_string(i), &root.transform);
      auto& path = holder.AddComponent<engine::SplinePath>();
      const float z = 10.f * static_cast<float>(i);
      path.splines.emplace_back(std::vector<engine::Vector3>{{0, 0, z}, {side, 0, z}, {side, 0, z + side}, {0, 0, z + side}},
                                true, true);
      game::TimeRoomSpline::SplineInfo info;
      info.splineContainer = &path;
      room.splines.push_back(info);
    }
    auto& ui = prototypes.CreateObject("Timer", &root.transform);
    room.timerImage = &prototypes.CreateObject("Fill", &ui.transform).AddComponent<engine::UiImage>();
    room.timerImageFake = &prototypes.CreateObject("Preview", &ui.transform).AddComponent<engine::UiImage>();
    room.timerText = &prototypes.CreateObject("Text", &ui.transform).AddComponent<engine::UiLabel>();
    auto& fx = prototypes.CreateObject("Gas", &root.transform).AddComponent<engine::ParticleBurst>();
    fx.playOnActivate = false;
    fx.burstCount = 5;
    room.gazFx.emplace_back(&fx);
    room.floorMeshRenderer = &prototypes.CreateObject("Floor", &root.transform).AddComponent<engine::MeshRenderer>();
    return Keep(root);
  }

  // A straight belt of `length` along x carrying figures, its surface with one material.
  engine::Template& ConveyorTemplate(float length = 10.f, bool ready = true) {
    auto& root = prototypes.CreateObject("Conveyor");
    auto& belt = root.AddComponent<game::UpdatedSplineObjectSpawner>();
    auto& holder = prototypes.CreateObject("Belt", &root.transform);
    auto& path = holder.AddComponent<engine::SplinePath>();
    path.splines.emplace_back(std::vector<engine::Vector3>{{0, 0, 0}, {length, 0, 0}}, false, true);
    belt.spline = &path;
    belt.tileConfig = ready ? &tileConfig : nullptr;
    belt.LockGameObject = &FigureTemplate();
    auto& surface = holder.AddComponent<engine::MeshRenderer>();
    surface.SetSharedMaterial(NewMaterial());
    belt.meshRenderer = &surface;
    return Keep(root);
  }

  engine::StateAnimator* displayAnimator = nullptr;
  engine::Material* blood = nullptr;
  engine::Material* shock = nullptr;
  game::TileConfig tileConfig;

 private:
  engine::Template* figureTemplate_ = nullptr;
};

#include "app/GameScenarioVerbs.h"

#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "app/StateDump.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/Coins.h"
#include "game/field/FlyTilePool.h"
#include "game/field/LockRegistry.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/GameController.h"

namespace app {

namespace {

// Runs an operation of the hub inside a dispatch boundary, as a human counter's call would be.
ScenarioRunner::Verb HubVerb(const char* name, void (game::GameController::*operation)()) {
  return [name, operation](const std::vector<std::string>& args) -> std::string {
    if (!args.empty()) return std::string(name) + " takes no arguments";
    game::GameController* hub = game::GameController::Instance.Get();
    if (!hub) return std::string(name) + ": the scene has no GameController";
    engine::Guarded(hub, name, [&] { (hub->*operation)(); });
    return "";
  };
}

bool ToCell(const std::string& s, int& out) {
  try {
    size_t used = 0;
    out = std::stoi(s, &used);
    return used == s.size();
  } catch (const std::exception&) {
    return false;
  }
}

// `tap X Z`: a press at the cell's place on screen, through the camera, the UI and the tile's
// collider, as the player's finger would make it (over UI it is refused the same way).
ScenarioRunner::Verb TapVerb(ScenarioRunner& runner) {
  return [&runner](const std::vector<std::string>& args) -> std::string {
    int x = 0, z = 0;
    if (args.size() != 2 || !ToCell(args[0], x) || !ToCell(args[1], z)) return "tap needs a column X and a row Z";
    engine::Vector2 screen;
    if (std::string why = CellOnScreen(runner.GetScene(), x, z, screen); !why.empty()) return "tap: " + why;
    engine::UiSystem::InjectTap(screen.x, screen.y);
    runner.Frames(1);
    return "";
  };
}

// The field's rows (row 0 first, each from column 0), palette, click counters, the registered
// locks and the flying tiles.
nlohmann::json FieldSection() {
  nlohmann::json out = nlohmann::json::object();
  const game::TileFieldGenerator* field = game::TileFieldGenerator::instance.Get();
  if (!field) return out;
  field->DumpState(out);
  if (const game::LockRegistry* registry = game::LockRegistry::Instance.Get()) registry->DumpState(out);
  if (const game::FlyTilePool* pool = field->flyTilePool.Get()) pool->DumpState(out);
  return out;
}

}  // namespace

std::string CellOnScreen(engine::Scene& scene, int x, int z, engine::Vector2& out) {
  game::TileFieldGenerator* field = game::TileFieldGenerator::instance.Get();
  if (!field) return "the scene has no TileFieldGenerator";
  if (x < 0 || z < 0 || x >= field->width || z >= field->depth)
    return "cell " + std::to_string(x) + " " + std::to_string(z) + " is outside the field";
  engine::Camera* camera = engine::Camera::MainOf(&scene);
  if (!camera) return "the scene has no main camera";
  const engine::Vector3 screen = camera->WorldToScreenPoint(field->GetWorldPositionForTile(x, z));
  if (!(screen.z > 0.f)) return "the cell is behind the camera";
  out = {screen.x, screen.y};
  return "";
}

void AddGameVerbs(ScenarioRunner& runner) {
  runner.AddVerb("win", HubVerb("win", &game::GameController::OnLevelCompleted));
  runner.AddVerb("lose", HubVerb("lose", &game::GameController::OnLevelFailed));
  runner.AddVerb("tap", TapVerb(runner));
  AddGameSections();
}

void AddGameSections() {
  StateDump::AddSection("field", FieldSection);
  StateDump::AddSection("progress", [] {
    nlohmann::json out = nlohmann::json::object();
    if (const game::GameController* hub = game::GameController::Instance.Get()) hub->DumpState(out);
    return out;
  });
  StateDump::AddSection("economy", [] {
    nlohmann::json out = nlohmann::json::object();
    if (const game::Coins* wallet = game::Coins::Instance.Get()) wallet->DumpState(out);
    return out;
  });
}

}  // namespace app

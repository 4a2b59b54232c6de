#include "app/GameScenarioVerbs.h"

#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "app/StateDump.h"
#include "engine/core/Dispatch.h"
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

}  // namespace

void AddGameVerbs(ScenarioRunner& runner) {
  runner.AddVerb("win", HubVerb("win", &game::GameController::OnLevelCompleted));
  runner.AddVerb("lose", HubVerb("lose", &game::GameController::OnLevelFailed));
  StateDump::AddSection("progress", [] {
    nlohmann::json out = nlohmann::json::object();
    if (const game::GameController* hub = game::GameController::Instance.Get()) hub->DumpState(out);
    return out;
  });
}

}  // namespace app

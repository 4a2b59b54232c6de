#include "app/GameScenarioVerbs.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"
#include "app/StateDump.h"
#include "engine/anim/StateAnimator.h"
#include "engine/core/Dispatch.h"
#include "engine/core/NumberText.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/economy/CoinDrop.h"
#include "game/economy/CardComponent.h"
#include "game/economy/Coins.h"
#include "engine/ui/UiSystem.h"
#include "game/automatch/AutoMatchGridManager.h"
#include "game/automatch/TilePool.h"
#include "game/economy/BonusAvailabilityManager.h"
#include "game/economy/BonusButtonCooldownManager.h"
#include "game/economy/BonusButtonManager.h"
#include "game/economy/BonusNotification.h"
#include "game/economy/BonusShopManager.h"
#include "game/field/FlyTilePool.h"
#include "game/field/LockRegistry.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileItem.h"
#include "game/progress/ChapterListManager.h"
#include "game/progress/GameController.h"
#include "game/progress/ObjectRotator.h"
#include "game/progress/TutorialManager.h"
#include "game/rescue/Hammer.h"
#include "game/rescue/HammerHit.h"
#include "game/rescue/HammerRoom.h"
#include "game/rescue/HumanManager.h"
#include "game/rescue/PatienceManager.h"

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

// A press on cell X Z of a grid of cells, at its place on screen, through the camera, the UI and
// the tile's collider, as the player's finger would make it (over UI it is refused the same way).
using CellLocator = std::string (*)(engine::Scene&, int, int, engine::Vector2&);
// The press and the frame that takes it: "" or why the verb `name` cannot press there.
std::string PressCell(ScenarioRunner& runner, const std::string& name, CellLocator locate, int x, int z) {
  engine::Vector2 screen;
  if (std::string why = locate(runner.GetScene(), x, z, screen); !why.empty()) return name + ": " + why;
  engine::UiSystem::InjectTap(screen.x, screen.y);
  runner.Frames(1);
  return "";
}
ScenarioRunner::Verb CellPressVerb(ScenarioRunner& runner, std::string name, CellLocator locate) {
  return [&runner, name, locate](const std::vector<std::string>& args) -> std::string {
    int x = 0, z = 0;
    if (args.size() != 2 || !ToCell(args[0], x) || !ToCell(args[1], z)) return name + " needs a column X and a row Z";
    return PressCell(runner, name, locate, x, z);
  };
}

const game::AutoMatchGridManager* SceneGrid(const engine::Scene& scene) {
  return scene.FindObjectByType<game::AutoMatchGridManager>();
}

}  // namespace

// An auto-match grid cell: where its tile stands, or would stand.
std::string GridCellOnScreen(engine::Scene& scene, int x, int z, engine::Vector2& out) {
  const game::AutoMatchGridManager* grid = SceneGrid(scene);
  if (!grid) return "the scene has no AutoMatchGridManager";
  if (!grid->InGrid(x, z)) return "cell " + std::to_string(x) + " " + std::to_string(z) + " is outside the grid";
  if (const engine::SceneObject* tile = grid->TileAt(x, z)) return WorldOnScreen(scene, tile->transform.Position(), out);
  const engine::SceneObject* container = grid->tileContainer.Get();
  if (!container) return "the grid has no cells yet";
  return WorldOnScreen(scene, container->transform.TransformPoint(grid->CellLocalPosition(x, z)), out);
}

namespace {

// The grid's cells (row 0 first, each from column 0), sliding, sinking and flying tiles, its flags,
// budget and free tiles; empty when the scene has no grid.
nlohmann::json GridSection() {
  nlohmann::json out = nlohmann::json::object();
  const engine::Scene* scene = engine::Scene::Current();
  const game::AutoMatchGridManager* grid = scene ? SceneGrid(*scene) : nullptr;
  if (!grid) return out;
  grid->DumpState(out);
  nlohmann::json pool = nlohmann::json::object();
  if (const game::TilePool* p = grid->tilePool.Get()) p->DumpState(pool);
  out["pool"] = std::move(pool);
  return out;
}

// Seconds of play: a finite number from 0 up to an hour.
bool ToSeconds(const std::string& s, float& out) {
  return engine::NumberText::Parse(s, out) && out >= 0.f && out <= 3600.f;
}

// `tap-wanted [SECONDS]` and `tap-unwanted [SECONDS]`: a tap on the largest group of a type that
// a lock of the level still waits for (else the largest group), or on the smallest group of a type
// no lock waits for (else the smallest group), then SECONDS of play (none unless given). Skull
// groups are left alone, and between two levels, with the field empty, there is nothing to tap.
// Playing to win or to lose by tapping, whatever the field deals.
ScenarioRunner::Verb TapGroupVerb(ScenarioRunner& runner, bool wanted) {
  const std::string name = wanted ? "tap-wanted" : "tap-unwanted";
  return [&runner, wanted, name](const std::vector<std::string>& args) -> std::string {
    float after = 0.f;
    if (args.size() > 1 || (args.size() == 1 && !ToSeconds(args[0], after)))
      return name + " takes at most a number of seconds to play after the tap";
    game::TileFieldGenerator* field = game::TileFieldGenerator::instance.Get();
    if (!field) return name + ": the scene has no TileFieldGenerator";
    std::set<std::string> locked;
    if (game::LockRegistry* registry = game::LockRegistry::Instance.Get())
      for (const std::string& type : registry->GetRegisteredLockTypes())
        if (!registry->GetLocksForType(type).empty()) locked.insert(type);
    const int w = field->GridWidth(), d = field->GridDepth();
    std::vector<char> seen(static_cast<size_t>(w) * static_cast<size_t>(d), 0);
    struct Pick {
      int x = -1, z = -1;
      size_t size = 0;
      bool matches = false;
    } best;
    for (int x = 0; x < w; ++x)
      for (int z = 0; z < d; ++z) {
        const game::TileItem* tile = field->TileAt(x, z);
        if (!tile || seen[static_cast<size_t>(x * d + z)]) continue;
        const std::string& type = tile->GetTileType();
        const std::vector<game::TileCell> group = field->FindConnectedTiles(x, z, type);
        for (const game::TileCell& c : group) seen[static_cast<size_t>(c.x * d + c.z)] = 1;
        if (type == game::TileFieldGenerator::kSkullType) continue;
        const bool matches = locked.count(type) == (wanted ? 1u : 0u);
        const bool better = best.x < 0 || (matches && !best.matches) ||
                            (matches == best.matches && (wanted ? group.size() > best.size : group.size() < best.size));
        if (better) best = {x, z, group.size(), matches};
      }
    if (best.x >= 0)
      if (std::string why = PressCell(runner, name, CellOnScreen, best.x, best.z); !why.empty()) return why;
    runner.RunFor(after);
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

nlohmann::json Vec(const engine::Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// The human counters and the current level's hammer room: its figures, and each hammer's timer,
// clip and striking head (where the clips put it, relative to the hammer).
nlohmann::json RescueSection() {
  nlohmann::json out = nlohmann::json::object();
  if (const game::HumanManager* humans = game::HumanManager::Instance.Get()) {
    out["saved"] = humans->savedHumans;
    out["dead"] = humans->deadHumans;
  }
  const game::GameController* hub = game::GameController::Instance.Get();
  const engine::SceneObject* level = hub ? hub->currentTrialObject.Get() : nullptr;
  const game::HammerRoom* room = level ? level->GetComponentInChildren<game::HammerRoom>() : nullptr;
  if (!room) return out;
  out["figures"] = room->activeStickmen.size();
  nlohmann::json hammers = nlohmann::json::array();
  for (const engine::Ref<game::Hammer>& h : room->hammers) {
    const game::Hammer* hammer = h.Get();
    if (!hammer) continue;
    nlohmann::json j;
    j["targetTime"] = hammer->targetTime;
    if (const engine::StateAnimator* animator = hammer->hammerAnimator.Get()) j["clip"] = animator->CurrentState();
    if (const game::HammerHit* head = hammer->Owner().GetComponentInChildren<game::HammerHit>())
      j["head"] = Vec(head->GetTransform().localPosition);
    hammers.push_back(std::move(j));
  }
  out["hammers"] = std::move(hammers);
  return out;
}

// The coin burst as the camera sees it: the counter's screen point, how many coins are out, each
// one's height and distance in front of the camera, and, for every flight that has reached its
// end this frame, how many pixels from the counter its coin is.
nlohmann::json CoinsSection() {
  nlohmann::json out = nlohmann::json::object();
  const game::Coins* wallet = game::Coins::Instance.Get();
  const game::CoinDrop* drop = wallet ? wallet->coinDrop.Get() : nullptr;
  const engine::Camera* camera = engine::Camera::Main();
  if (!drop || !camera) return out;
  const engine::Vector2 counter = drop->collectionScreenPoint;
  out["counter"] = nlohmann::json::array({counter.x, counter.y});
  out["out"] = drop->activeCoins.size();
  nlohmann::json heights = nlohmann::json::array(), depths = nlohmann::json::array();
  for (const engine::Ref<engine::SceneObject>& c : drop->activeCoins)
    if (const engine::SceneObject* coin = c.Get()) {
      heights.push_back(coin->transform.Position().y);
      depths.push_back(camera->WorldToScreenPoint(coin->transform.Position()).z);
    }
  out["heights"] = std::move(heights);
  out["depths"] = std::move(depths);
  nlohmann::json arrivals = nlohmann::json::array();
  for (const game::CoinDrop::Flight& f : drop->Flights())
    if (const engine::SceneObject* coin = f.coin.Get(); coin && f.progress >= 1.f) {
      const engine::Vector3 s = camera->WorldToScreenPoint(coin->transform.Position());
      arrivals.push_back((engine::Vector2{s.x, s.y} - counter).Magnitude());
    }
  out["arrivals"] = std::move(arrivals);
  return out;
}

// `offer TITLE`: the row shows that bonus as the first offer would, whatever the gate and the
// balance say; the way a scenario reaches a given bonus, such as the time back.
ScenarioRunner::Verb OfferVerb(ScenarioRunner& runner) {
  return [&runner](const std::vector<std::string>& args) -> std::string {
    if (args.size() != 1) return "offer needs one bonus title";
    game::GameController* hub = game::GameController::Instance.Get();
    game::BonusButtonManager* row = hub ? hub->bonusButtonManager.Get() : nullptr;
    if (!row) return "offer: the scene has no bonus row";
    const size_t before = row->activeButtons.size();
    engine::Guarded(row, "offer", [&] { row->ShowSpecificBonus(args[0]); });
    if (row->activeButtons.size() == before) return "offer: no bonus titled \"" + args[0] + "\"";
    runner.Frames(1);
    return "";
  };
}

// The bonus row: its buttons (oldest first) with titles, prices and the clicks they have lived
// through, whether they can be pressed, the cooldown and the gate (the wallet is "economy").
nlohmann::json BonusSection() {
  nlohmann::json out = nlohmann::json::object();
  const game::GameController* hub = game::GameController::Instance.Get();
  const game::BonusButtonManager* row = hub ? hub->bonusButtonManager.Get() : nullptr;
  if (!row) return out;
  row->DumpState(out);
  if (const engine::Transform* container = row->buttonContainer.Get())
    if (const game::BonusButtonCooldownManager* cooldown =
            game::BonusButtonCooldownManager::FindFor(*container->Owner().GetScene(), *container)) {
      nlohmann::json c = nlohmann::json::object();
      cooldown->DumpState(c);
      out["cooldown"] = std::move(c);
    }
  if (const game::BonusAvailabilityManager* gate = row->bonusAvailabilityManager.Get()) gate->DumpState(out);
  return out;
}

// The bonus shop: whether it is open, its entries in order (title, count and price texts, mark,
// scale), every bonus's quantity, the badge, and whether the villain's patience waits.
nlohmann::json ShopSection() {
  nlohmann::json out = nlohmann::json::object();
  const engine::Scene* scene = engine::Scene::Current();
  const game::BonusShopManager* shop = scene ? scene->FindObjectByType<game::BonusShopManager>(true) : nullptr;
  if (!shop) return out;
  shop->DumpState(out);
  if (const game::BonusNotification* badge = scene->FindObjectByType<game::BonusNotification>(true))
    badge->DumpState(out);
  if (const game::GameController* hub = game::GameController::Instance.Get())
    if (const game::PatienceManager* patience = hub->patienceManager.Get()) out["patiencePaused"] = patience->IsPaused();
  return out;
}

// The chapter drum: whether it shows, its angle, velocity and reported step, the chapter facing
// the player, the button's text and whether it can be pressed, and each door's state.
nlohmann::json DrumSection() {
  nlohmann::json out = nlohmann::json::object();
  const engine::Scene* scene = engine::Scene::Current();
  const game::ChapterListManager* list = scene ? scene->FindObjectByType<game::ChapterListManager>(true) : nullptr;
  if (!list) return out;
  list->DumpState(out);
  if (const game::ObjectRotator* rotator = list->objectRotator.Get()) {
    out["shown"] = rotator->Owner().ActiveInHierarchy();
    rotator->DumpState(out);
  }
  return out;
}

}  // namespace

std::string WorldOnScreen(engine::Scene& scene, const engine::Vector3& world, engine::Vector2& out) {
  engine::Camera* camera = engine::Camera::MainOf(&scene);
  if (!camera) return "the scene has no main camera";
  const engine::Vector3 screen = camera->WorldToScreenPoint(world);
  if (!(screen.z > 0.f)) return "the cell is behind the camera";
  out = {screen.x, screen.y};
  return "";
}

std::string CellOnScreen(engine::Scene& scene, int x, int z, engine::Vector2& out) {
  game::TileFieldGenerator* field = game::TileFieldGenerator::instance.Get();
  if (!field) return "the scene has no TileFieldGenerator";
  if (x < 0 || z < 0 || x >= field->width || z >= field->depth)
    return "cell " + std::to_string(x) + " " + std::to_string(z) + " is outside the field";
  return WorldOnScreen(scene, field->GetWorldPositionForTile(x, z), out);
}

void AddGameVerbs(ScenarioRunner& runner) {
  runner.AddVerb("win", HubVerb("win", &game::GameController::OnLevelCompleted));
  runner.AddVerb("lose", HubVerb("lose", &game::GameController::OnLevelFailed));
  runner.AddVerb("tap", CellPressVerb(runner, "tap", CellOnScreen));
  runner.AddVerb("grid-tap", CellPressVerb(runner, "grid-tap", GridCellOnScreen));
  runner.AddVerb("offer", OfferVerb(runner));
  runner.AddVerb("tap-wanted", TapGroupVerb(runner, true));
  runner.AddVerb("tap-unwanted", TapGroupVerb(runner, false));
  AddGameSections();
}

void AddGameSections() {
  StateDump::AddSection("field", FieldSection);
  StateDump::AddSection("grid", GridSection);
  StateDump::AddSection("rescue", RescueSection);
  StateDump::AddSection("coins", CoinsSection);
  StateDump::AddSection("bonus", BonusSection);
  StateDump::AddSection("shop", ShopSection);
  StateDump::AddSection("drum", DrumSection);
  StateDump::AddSection("hints", [] {
    nlohmann::json out = nlohmann::json::object();
    if (const game::GameController* hub = game::GameController::Instance.Get())
      if (const game::TutorialManager* hints = hub->tutorialManager.Get()) hints->DumpState(out);
    return out;
  });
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
  StateDump::AddSection("cards", [] {
    nlohmann::json out = nlohmann::json::object();
    const game::GameController* hub = game::GameController::Instance.Get();
    if (const game::CardComponent* cards = hub ? hub->cardComponent.Get() : nullptr) cards->DumpState(out);
    return out;
  });
}

}  // namespace app

/*
 * Turns tiles of one type into another along a timed walk over the grid, with the target type
 * taken from the lock that the registry reports as having most keys. A key press asks the field's
 * own swapper for the pair of types, then this component runs the walk over its `tileField`. The
 * current walk is held in `swap_`, and a new request stops it first.
 */
#include "game/field/TileTypeSwapper.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"
#include "game/field/Lock.h"
#include "game/field/LockRegistry.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileItem.h"

namespace game {

void TileTypeSwapper::Describe(engine::ClassBuilder<TileTypeSwapper>& b) {
  b.Name("TileTypeSwapper")
      .Field("tileField", &TileTypeSwapper::tileField)
      .Field("swapKey", &TileTypeSwapper::swapKey)
      .Field("swapInterval", &TileTypeSwapper::swapInterval)
      .Method("StopSwapping", &TileTypeSwapper::StopSwapping)
      .Method("SetSwapInterval", &TileTypeSwapper::SetSwapInterval);
}

void TileTypeSwapper::OnFrame() {
  if (!engine::Input::KeyPressed(swapKey)) return;
  const TileFieldGenerator* field = TileFieldGenerator::instance.Get();
  TileTypeSwapper* chooser = field ? field->tileTypeSwapper.Get() : nullptr;
  if (!chooser) return;
  // Without a registry or a lock both names come back empty, and StartSwapping then only stops the
  // current walk.
  auto [fromType, toType] = chooser->GetSwapTypes();
  StartSwapping(std::move(fromType), std::move(toType));
}

std::pair<std::string, std::string> TileTypeSwapper::GetSwapTypes() {
  LockRegistry* registry = LockRegistry::Instance.Get();
  if (!registry) return {};
  const Lock* most = registry->GetLockWithMostKeys();
  if (!most) return {};
  std::string toType = most->TypeLock();
  // A single registered type leaves no other lock to take from, so the source is drawn at random;
  // the same fallback serves when the search finds no lock.
  std::string fromType = registry->GetRegisteredLockTypes().size() == 1 ? std::string() : FromTypeOfOtherLocks(toType);
  if (fromType.empty()) fromType = GetRandomDifferentType(toType);
  return {std::move(fromType), std::move(toType)};
}

// With more than one lock type: the colour of the live lock of another colour that needs the
// fewest keys (the first in registry order among equals).
std::string TileTypeSwapper::FromTypeOfOtherLocks(const std::string& toType) const {
  LockRegistry& registry = *LockRegistry::Instance;
  const Lock* fewest = nullptr;
  for (const std::string& type : registry.GetRegisteredLockTypes()) {
    if (type == toType) continue;
    for (engine::SceneObject* o : registry.GetLocksForType(type))
      if (const Lock* lock = o->GetComponent<Lock>(); lock && (!fewest || lock->needKeys < fewest->needKeys))
        fewest = lock;
  }
  return fewest ? fewest->TypeLock() : std::string();
}

std::string TileTypeSwapper::GetRandomDifferentType(const std::string& toType) const {
  std::vector<std::string> others;
  // A type listed twice is twice as likely to be drawn. No field, or no other colour, gives an
  // empty name, and then no swap starts.
  if (const TileFieldGenerator* field = tileField.Get())
    for (const std::string& type : field->availableColorTileTypes)
      if (type != toType) others.push_back(type);
  if (others.empty()) return {};
  return others[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(others.size())))];
}

void TileTypeSwapper::StartSwapping(std::string fromType, std::string toType) {
  // Stopping comes before the check, so a request with an empty name still ends the running walk.
  StopSwapping();
  if (fromType.empty() || toType.empty()) return;
  swap_ = StartRoutine(SwapRoutine(std::move(fromType), std::move(toType)));
}

void TileTypeSwapper::StopSwapping() {
  if (swap_) StopRoutine(swap_);
  swap_ = {};
}

void TileTypeSwapper::SetSwapInterval(float interval) {
  // Written so that NaN, which fails the comparison, also becomes the minimum. A running walk uses
  // the new value from its next wait on.
  swapInterval = interval >= kMinInterval ? interval : kMinInterval;
}

bool TileTypeSwapper::IsSwapping() const { return swap_ && IsRoutineRunning(swap_); }

// Each cell is tested when the walk reaches it, so tiles that became `fromType` ahead of it change
// too. The field stops the walk whenever it is dealt or cleared.
engine::Routine TileTypeSwapper::SwapRoutine(std::string fromType, std::string toType) {
  if (!tileField || !tileField->HasGrid()) co_return;
  // The reference is tested again in both loops because the field may be gone after a wait.
  for (int x = 0; tileField && x < tileField->GridWidth(); ++x)
    for (int z = 0; tileField && z < tileField->GridDepth(); ++z) {
      TileItem* tile = tileField->TileAt(x, z);
      if (!tile || tile->GetCurrentType() != fromType) continue;
      tile->SetType(toType);
      co_await engine::WaitSeconds(swapInterval);
    }
}

void TileTypeSwapper::DumpState(nlohmann::json& out) const { out["isSwapping"] = IsSwapping(); }

}  // namespace game

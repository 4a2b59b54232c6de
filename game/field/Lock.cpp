/*
 * Carries a lock from its random key count to its bursting apart. The first frame draws the count,
 * asks LockRegistry for a type, and builds the visual that supplies the counter and the two
 * halves. From then on AddKeys drives everything: it lowers currentKeys, refreshes the label and
 * enlarges the lock, while OnFrame eases the scale back to one. When no keys are missing, AddKeys
 * runs the opening once, guarded by complete, and clearing active takes the lock out of the
 * registry's live lookups before its object is destroyed.
 */
#include "game/field/Lock.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/UiLabel.h"
#include "game/economy/CoinDrop.h"
#include "game/economy/Coins.h"
#include "game/field/LockColor.h"
#include "game/field/LockRegistry.h"
#include "game/field/TileConfig.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/GameController.h"

namespace game {

// The method name DestroyDelay must stay the same as the string ExplodeLocker hands to CallLater.
void Lock::Describe(engine::ClassBuilder<Lock>& b) {
  b.Name("Lock")
      .Field("tileConfig", &Lock::tileConfig)
      .Field("active", &Lock::active)
      .Field("typeLock", &Lock::typeLock)
      .Field("needKeys", &Lock::needKeys)
      .Field("currentKeys", &Lock::currentKeys)
      .Field("counter", &Lock::counter)
      .Field("lockTop", &Lock::lockTop)
      .Field("lockBottom", &Lock::lockBottom)
      .Field("completeAction", &Lock::completeAction)
      .Method("DestroyDelay", &Lock::DestroyDelay)
      .Method("LoadLockPrefab", &Lock::LoadLockPrefab)
      .Method("AddKeys", &Lock::AddKeys);
}

void Lock::OnFirstFrame() {
  // From 7 towards maxKeys, the end excluded (downwards when maxKeys is below 7).
  needKeys = currentKeys = engine::Random::Range(kMinKeys, GameController::Instance->maxKeys);
  UpdateCounter();

  // The palette the field holds now: during the slide-in still the previous level's.
  const std::vector<std::string>& palette = GameController::Instance->tileFieldGenerator->availableColorTileTypes;
  // Without a palette the lock stays unregistered and this method builds no visual for it, though
  // its key count is already drawn.
  if (palette.empty()) {
    engine::Log::Error("No active tile types.");
    return;
  }
  std::vector<std::string> choices = palette;
  std::optional<std::string> type = LockRegistry::Instance->GetAvailableLockType(choices);
  if (type) {
    SetTypeLock(*type);
    // Registering right after the choice lets the next lock that asks see this type as taken.
    LockRegistry::Instance->RegisterLock(*type, this);
  } else {
    engine::Log::Warning("Не удалось назначить тип замка.");
  }
  // Needed when no type was assigned or the type equals typeLock already, because SetTypeLock then
  // builds nothing.
  LoadLockPrefab();
}

void Lock::SetTypeLock(const std::string& value) {
  if (value == typeLock) return;
  typeLock = value;
  LoadLockPrefab();
}

void Lock::CleanupOldObjects() {
  engine::Transform& t = GetTransform();
  // Runs from the last child down, so a child leaving the list cannot shift the ones still to be
  // visited. Every child goes, not just the visual.
  for (int i = t.ChildCount() - 1; i >= 0; --i) GetScene()->Destroy(t.GetChild(i)->Owner());
}

void Lock::LoadLockPrefab() {
  CleanupOldObjects();
  // The references are dropped before the early returns, so a type without an entry or prefab
  // leaves none pointing into the old visual.
  counter.Reset();
  lockTop.Reset();
  lockBottom.Reset();
  instantiatedLockPrefab.Reset();
  if (!tileConfig) return;
  const TileConfig::TileTypeConfig* entry = tileConfig->GetConfigForTileType(typeLock, false);
  if (!entry || !entry->LockPrefab) return;
  engine::SceneObject& visual = engine::Spawn(*entry->LockPrefab, &GetTransform());
  visual.transform.SetLocalPosition(engine::Vector3::Zero());
  visual.transform.SetLocalRotation(engine::Quaternion::Identity());
  instantiatedLockPrefab = &visual;
  if (const LockColor* colors = visual.GetComponent<LockColor>()) {
    counter = colors->counter;
    lockTop = colors->lock_top;
    lockBottom = colors->lock_bottom;
  }
  // The new label has to be given the current number, since keys may have been counted before this
  // visual existed.
  UpdateCounter();
}

void Lock::UpdateCounter() {
  if (engine::UiLabel* label = counter.Get()) label->SetText(std::to_string(currentKeys));
}

void Lock::AddKeys(int n) {
  // With 7 keys missing, three arriving leave 4.
  currentKeys -= n;
  UpdateCounter();
  GetTransform().SetLocalScale(engine::Vector3(kPopScale, kPopScale, kPopScale));
  // Keys that arrive after the opening still lower the count and pop the scale, but cannot open
  // the lock again.
  if (currentKeys > 0 || complete) return;

  // Opening: out of the template, so that its destruction does not take the lock along.
  GetTransform().SetParent(nullptr, true);
  // Set before the event fires, so a listener that calls AddKeys again does not start a second
  // opening.
  complete = true;
  // A lock without a visual has no counter and no halves: it opens and bursts all the same.
  if (engine::UiLabel* label = counter.Get()) label->Owner().SetActive(false);
  completeAction.Invoke();
  DropCoins();
  ExplodeLocker();
}

void Lock::DropCoins() {
  const int chapter = GameController::Instance->currentChapterIndex;
  // Chapter index 3 gives 5 coins, 4 and 5 give 10, and 6 gives 20.
  const int coins = chapter <= 3 ? 5 : (chapter <= 5 ? 10 : 20);
  Coins::Instance->coinDrop->DropCoins(coins, GetTransform().Position());
}

void Lock::ExplodeLocker() {
  // The object remains for kDestroyDelay seconds while its halves fly, so the registry needs this
  // flag to pass over it.
  active = false;
  CallLater("DestroyDelay", kDestroyDelay);
  engine::RigidBody* top = lockTop ? lockTop->GetComponent<engine::RigidBody>() : nullptr;
  engine::RigidBody* bottom = lockBottom ? lockBottom->GetComponent<engine::RigidBody>() : nullptr;
  // Kinematic bodies do not respond to forces, so both halves are released before the impulses
  // below.
  if (top) top->kinematic = false;
  if (bottom) bottom->kinematic = false;
  // Every draw is made whatever halves exist, so the random stream does not depend on the visual.
  const float topFx = engine::Random::Range(-3.f, 3.f);
  const float topFz = engine::Random::Range(-3.f, 3.f);
  const float bottomFx = engine::Random::Range(-3.f, 3.f);
  const float bottomFz = engine::Random::Range(-3.f, 3.f);
  if (top) top->AddForce({topFx, 4.f, topFz}, engine::ForceKind::Impulse);
  if (bottom) bottom->AddForce({bottomFx, 4.f, bottomFz}, engine::ForceKind::Impulse);
  engine::Vector3 topT, bottomT;
  for (int i = 0; i < 3; ++i) topT[i] = engine::Random::Range(-5.f, 5.f);
  for (int i = 0; i < 3; ++i) bottomT[i] = engine::Random::Range(-5.f, 5.f);
  if (top) top->AddTorque(topT, engine::ForceKind::Impulse);
  if (bottom) bottom->AddTorque(bottomT, engine::ForceKind::Impulse);
}

void Lock::DestroyDelay() { GetScene()->Destroy(Owner()); }

void Lock::OnFrame() {
  const engine::Vector3& scale = GetTransform().localScale;
  // Testing x is enough for the pop, which sets all three axes alike. A 0.02 s frame covers a
  // fifth of the way, from 1.12 to 1.096; from 0.1 s upwards the clamp makes it land on one at
  // once.
  if (scale.x != 1.f)
    GetTransform().SetLocalScale(
        engine::Vector3::Lerp(scale, engine::Vector3::One(), engine::Mathf::Clamp01(engine::Time::deltaTime * 10.f)));
}

void Lock::OnDeactivated() {
  // The registry may already be gone when the lock is deactivated, hence the check. A lock that
  // never registered normally finds no entry of its own to remove.
  if (LockRegistry* registry = LockRegistry::Instance.Get()) registry->UnregisterLock(typeLock, this);
}

void Lock::DumpState(nlohmann::json& out) const {
  out["typeLock"] = typeLock;
  out["needKeys"] = needKeys;
  out["currentKeys"] = currentKeys;
  out["active"] = active;
  out["complete"] = complete;
}

}  // namespace game

/*
 * Keeps the table from tile type to locks that other code queries for targets. Locks ask for a
 * type, register under it and unregister on deactivation; the queries then walk the used places in
 * order. Entries are references that can outlive their lock, so some methods prune the dead ones
 * while the read-only queries just skip them. A place that loses its last entry is marked unused
 * and its index stacked in freePlaces_, which keeps the other places where they are.
 */
#include "game/field/LockRegistry.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/field/Lock.h"

namespace game {

engine::Ref<LockRegistry> LockRegistry::Instance;

void LockRegistry::Describe(engine::ClassBuilder<LockRegistry>& b) { b.Name("LockRegistry"); }

void LockRegistry::OnCreated() {
  // The first registry keeps the role; a later one destroys its own object and leaves Instance
  // alone.
  if (LockRegistry* existing = Instance.Get(); existing && existing != this) {
    GetScene()->Destroy(Owner());
    return;
  }
  Instance = this;
}

void LockRegistry::ResetRegistry() {
  // Both lists go together, because freePlaces_ holds indices into places_.
  places_.clear();
  freePlaces_.clear();
}

// The pointer is good only until places_ grows, so it must not be kept across a RegisterLock call.
LockRegistry::Place* LockRegistry::FindPlace(const std::string& type) {
  for (Place& p : places_)
    if (p.used && p.type == type) return &p;
  return nullptr;
}

void LockRegistry::FreePlace(Place& place) {
  place.used = false;
  place.type.clear();
  place.locks.clear();
  // The index comes from the distance to the start of the array, so the argument must be an
  // element of places_: the third element yields 2.
  freePlaces_.push_back(static_cast<size_t>(&place - places_.data()));
}

// An opened lock still exists until its delayed destruction but no longer counts as live.
bool LockRegistry::IsLive(const engine::Ref<Lock>& lock) {
  const Lock* l = lock.Get();
  return l && l->active;
}

bool LockRegistry::RegisterLock(const std::string& lockType, Lock* lockObject) {
  Place* place = FindPlace(lockType);
  if (!place) {
    if (!freePlaces_.empty()) {
      // If place 0 was freed and then place 2, the next new type takes 2 and the one after it
      // takes 0.
      place = &places_[freePlaces_.back()];
      freePlaces_.pop_back();
    } else {
      places_.emplace_back();
      place = &places_.back();
    }
    place->used = true;
    place->type = lockType;
  }
  // Counts entries, including those of destroyed locks not yet pruned. A new place is empty, so a
  // refusal never leaves an unused one behind.
  if (static_cast<int>(place->locks.size()) >= kMaxLocksPerType) return false;
  place->locks.emplace_back(lockObject);
  return true;
}

void LockRegistry::UnregisterLock(const std::string& lockType, Lock* lockObject) {
  Place* place = FindPlace(lockType);
  if (!place) return;
  for (size_t i = 0; i < place->locks.size(); ++i)
    if (place->locks[i].Identity() == lockObject) {
      place->locks.erase(place->locks.begin() + static_cast<long>(i));
      break;
    }
  // Giving up the place makes the type count as lockless again in GetAvailableLockType.
  if (place->locks.empty()) FreePlace(*place);
}

std::optional<std::string> LockRegistry::GetAvailableLockType(const std::vector<std::string>& availableTypes) {
  std::vector<std::string> candidates;
  for (const std::string& t : availableTypes)
    if (!FindPlace(t)) candidates.push_back(t);
  // Reached only when each palette type has a place, or the palette is empty. This pass does not
  // consult the palette, so the result can be a type outside it.
  if (candidates.empty())
    for (const Place& p : places_)
      if (p.used && p.locks.size() == 1) candidates.push_back(p.type);
  if (candidates.empty()) {
    engine::Log::Warning("Невозможно назначить уникальный тип замка. Все типы достигли лимита.");
    return std::nullopt;
  }
  // The upper end is excluded: three candidates give an index from 0 to 2.
  return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

std::vector<engine::SceneObject*> LockRegistry::GetLocksForType(const std::string& lockType) {
  std::vector<engine::SceneObject*> out;
  CollectLocksForType(lockType, out);
  return out;
}

void LockRegistry::CollectLocksForType(const std::string& lockType, std::vector<engine::SceneObject*>& out) {
  out.clear();
  Place* place = FindPlace(lockType);
  if (!place) return;
  // Locks destroyed since they registered leave the list.
  std::erase_if(place->locks, [](const engine::Ref<Lock>& l) { return !l.Get(); });
  // The pruning above guarantees that Get returns a lock here. Opened locks are left out of the
  // result yet keep the place in use.
  for (const engine::Ref<Lock>& l : place->locks)
    if (Lock* lock = l.Get(); lock->active) out.push_back(&lock->Owner());
  if (place->locks.empty()) FreePlace(*place);
}

std::optional<std::string> LockRegistry::GetLockTypeWithLeastKeys() {
  std::optional<std::string> best;
  int bestKeys = 0;
  for (const Place& p : places_) {
    if (!p.used) continue;
    for (const engine::Ref<Lock>& l : p.locks) {
      if (!IsLive(l)) continue;
      // Compares the number drawn at the start, not the keys still missing. The strict comparison
      // keeps the earlier lock on a tie: with 9, 7 and 7, the first 7 wins.
      if (!best || l->needKeys < bestKeys) {
        best = p.type;
        bestKeys = l->needKeys;
      }
    }
  }
  return best;
}

std::optional<std::string> LockRegistry::GetLockTypeWithMostActiveLocks() {
  std::optional<std::string> best;
  int bestCount = 0;
  for (const Place& p : places_) {
    if (!p.used) continue;
    int live = 0;
    for (const engine::Ref<Lock>& l : p.locks) live += IsLive(l) ? 1 : 0;
    // Starting from zero, a type whose locks have all opened can never win, and with no live lock
    // the result is empty.
    if (live > bestCount) {
      best = p.type;
      bestCount = live;
    }
  }
  return best;
}

Lock* LockRegistry::GetLockWithMostKeys() {
  Lock* best = nullptr;
  for (const Place& p : places_) {
    if (!p.used) continue;
    // Also judged by needKeys, with the earliest lock winning a tie; null when none is live.
    for (const engine::Ref<Lock>& l : p.locks)
      if (IsLive(l) && (!best || l->needKeys > best->needKeys)) best = l.Get();
  }
  return best;
}

std::vector<std::string> LockRegistry::GetRegisteredLockTypes() const {
  std::vector<std::string> out;
  for (const Place& p : places_)
    if (p.used) out.push_back(p.type);
  return out;
}

void LockRegistry::CleanupInvalidLocks() {
  for (Place& p : places_) {
    if (!p.used) continue;
    std::erase_if(p.locks, [](const engine::Ref<Lock>& l) { return !l.Get(); });
    // FreePlace does not resize places_, so the loop can carry on over it.
    if (p.locks.empty()) FreePlace(p);
  }
}

void LockRegistry::DumpState(nlohmann::json& out) const {
  nlohmann::json locks = nlohmann::json::array();
  for (const Place& p : places_) {
    if (!p.used) continue;
    for (const engine::Ref<Lock>& l : p.locks) {
      const Lock* lock = l.Get();
      nlohmann::json entry = {{"type", p.type}};
      // Nothing is pruned here; a destroyed lock shows up with its type and a null object.
      if (lock) {
        entry["object"] = lock->Owner().Path();
        entry["needKeys"] = lock->needKeys;
        entry["currentKeys"] = lock->currentKeys;
        entry["active"] = lock->active;
        entry["complete"] = lock->IsComplete();
      } else {
        entry["object"] = nullptr;
      }
      locks.push_back(std::move(entry));
    }
  }
  out["registeredLocks"] = std::move(locks);
}

}  // namespace game

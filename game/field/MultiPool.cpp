/*
 * Hands out effect copies by pool name and takes them back for reuse. OnCreated fills the pools
 * and the name lookup, ActivateFromPool takes a free copy or makes another, and DeactivateToPool
 * parks it again. The link home is the poolName that MakeObject writes on each copy's PoolObject,
 * so a copy needs no other record while it is out.
 */
#include "game/field/MultiPool.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/field/PoolObject.h"

namespace game {

using engine::Log;

engine::Ref<MultiPool> MultiPool::Instance;

void MultiPool::Pool::Describe(engine::ClassBuilder<Pool>& b) {
  b.Name("MultiPool.Pool").Field("name", &Pool::name).Field("prefab", &Pool::prefab).Field("maxSize", &Pool::maxSize).Within(0, 1000);
}

void MultiPool::Describe(engine::ClassBuilder<MultiPool>& b) { b.Name("MultiPool").Field("pools", &MultiPool::pools).Within(0, 64); }

void MultiPool::OnCreated() {
  // A second set leaves before building any pools, so the one in Instance stays the only source.
  if (Instance && Instance.Get() != this) {
    GetScene()->Destroy(Owner());
    return;
  }
  // The engine runs one scene for the whole game, so the set lives as long as the game does.
  Instance = this;
  poolDictionary.clear();
  for (Pool& pool : pools) {
    if (pool.name.empty()) {
      Log::Error("Pool name cannot be empty for prefab {0}", pool.prefab ? pool.prefab->Root().name : std::string());
      continue;
    }
    // The first pool of a name wins. A skipped pool gets no container and cannot be reached by
    // name.
    if (poolDictionary.count(pool.name)) {
      Log::Error("Duplicate pool name: {0}. Skipping this pool.", pool.name);
      continue;
    }
    engine::SceneObject& container = GetScene()->CreateObject(pool.name + "Container", &GetTransform());
    pool.container = &container.transform;
    pool.inactiveObjects.clear();
    // The map points into the pools vector, so pools must not be resized or reordered after this.
    poolDictionary[pool.name] = &pool;
    for (int i = 0; i < pool.maxSize; ++i)
      if (PoolObject* made = MakeObject(pool)) pool.inactiveObjects.emplace_back(made);
  }
}

// Returns the copy inactive and unlisted, leaving the caller to list it as free or hand it out.
// Null means the pool has no prefab or no container.
PoolObject* MultiPool::MakeObject(Pool& pool) {
  if (!pool.prefab || !pool.container) return nullptr;
  engine::SceneObject& copy = engine::Spawn(*pool.prefab, pool.container.Get());
  PoolObject* marker = copy.GetComponent<PoolObject>();
  if (!marker) marker = &copy.AddComponent<PoolObject>();
  marker->poolName = pool.name;
  copy.SetActive(false);
  return marker;
}

engine::SceneObject* MultiPool::ActivateFromPool(const std::string& poolName, const engine::Vector3& position,
                                                 const engine::Quaternion& rotation) {
  auto it = poolDictionary.find(poolName);
  if (it == poolDictionary.end()) {
    Log::Warning("Pool with name '{0}' doesn't exist.", poolName);
    return nullptr;
  }
  Pool& pool = *it->second;
  // A free object destroyed by someone else is no longer free.
  std::erase_if(pool.inactiveObjects, [](const engine::Ref<PoolObject>& o) { return !o; });
  PoolObject* object = nullptr;
  if (!pool.inactiveObjects.empty()) {
    // Taken from the front while returns join the back, so the copy that has been free longest
    // goes out first.
    object = pool.inactiveObjects.front().Get();
    pool.inactiveObjects.erase(pool.inactiveObjects.begin());
  } else if (pool.maxSize <= 0) {
    Log::Warning("Cannot activate object. Pool '{0}' is at maximum capacity.", poolName);
    return nullptr;
  } else {
    // Every object is out: one more, handed out at once without being listed as free.
    object = MakeObject(pool);
    if (!object) return nullptr;
  }
  engine::SceneObject& o = object->Owner();
  // Detached and placed while still inactive, so the effect does not become active at its old
  // spot.
  o.transform.SetParent(nullptr, true);
  o.transform.SetPosition(position);
  o.transform.SetRotation(rotation);
  o.SetActive(true);
  return &o;
}

void MultiPool::DeactivateToPool(PoolObject& poolObject) {
  auto it = poolDictionary.find(poolObject.poolName);
  if (it == poolDictionary.end()) {
    Log::Warning("No pool found for object {0}. Object will be destroyed.", poolObject.Owner().name);
    // An object whose poolName matches no pool has nowhere to wait, so it is destroyed.
    poolObject.GetScene()->Destroy(poolObject.Owner());
    return;
  }
  Pool& pool = *it->second;
  poolObject.Owner().SetActive(false);
  poolObject.GetTransform().SetParent(pool.container.Get(), true);
  // A second return of the same object must not list it twice, or two later requests could receive
  // the same copy.
  const bool listed = std::any_of(pool.inactiveObjects.begin(), pool.inactiveObjects.end(),
                                  [&](const engine::Ref<PoolObject>& o) { return o.Get() == &poolObject; });
  if (!listed) pool.inactiveObjects.emplace_back(&poolObject);
}

void MultiPool::DumpState(nlohmann::json& out) const {
  nlohmann::json free = nlohmann::json::object();
  // Can include copies destroyed while free, as those are dropped only at the pool's next
  // activation.
  for (const auto& [name, pool] : poolDictionary) free[name] = pool->inactiveObjects.size();
  out["freeObjects"] = std::move(free);
}

}  // namespace game

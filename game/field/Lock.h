#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/BoundEvent.h"

namespace engine {
class SceneObject;
class UiLabel;
}  // namespace engine

namespace game {

class TileConfig;

// A lock in a level's room: draws how many keys it needs, takes a colour through the registry,
// shows that colour's visual with a key counter, counts arriving keys down and opens at zero
// (leaves the template, fires its bound event, drops coins, bursts, goes 2 s later).
class Lock : public engine::Component {
 public:
  static constexpr int kMinKeys = 7;
  static constexpr float kPopScale = 1.12f;
  static constexpr float kDestroyDelay = 2.f;

  TileConfig* tileConfig = nullptr;
  bool active = true;  // false from the opening on
  int needKeys = 0;    // drawn once, on the first frame
  int currentKeys = 0; // keys still missing; below zero when more arrive than needed
  engine::Ref<engine::UiLabel> counter;
  engine::Ref<engine::SceneObject> lockTop;
  engine::Ref<engine::SceneObject> lockBottom;
  engine::Ref<engine::SceneObject> instantiatedLockPrefab;
  engine::BoundEvent completeAction;

  const std::string& TypeLock() const { return typeLock; }
  // A different type rebuilds the visual; the same type changes nothing.
  void SetTypeLock(const std::string& value);
  void LoadLockPrefab();
  void AddKeys(int n);
  bool IsComplete() const { return complete; }
  // Destroys the lock's object (called by name after the burst).
  void DestroyDelay();

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDeactivated() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<Lock>& b);

 private:
  void UpdateCounter();
  void CleanupOldObjects();
  void ExplodeLocker();
  void DropCoins();

  std::string typeLock;
  bool complete = false;
};

}  // namespace game

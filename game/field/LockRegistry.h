#pragma once
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class Lock;

// Which locks of the current level accept which tile type: at most two locks a type. Types keep
// the place they were added at; a removed type frees its place, and the next new type takes the
// most recently freed place (only with none free does it go to the end). Every "first" and every
// tie follows that order; within a type, registration order.
class LockRegistry : public engine::Component {
 public:
  static constexpr int kMaxLocksPerType = 2;
  static engine::Ref<LockRegistry> Instance;

  // Forgets every lock and every place.
  void ResetRegistry();
  bool RegisterLock(const std::string& lockType, Lock* lockObject);
  void UnregisterLock(const std::string& lockType, Lock* lockObject);
  // A palette type without a lock, else a registered type holding one lock; at random.
  std::optional<std::string> GetAvailableLockType(const std::vector<std::string>& availableTypes);
  // The objects of the type's registered, active locks; drops locks that are gone.
  std::vector<engine::SceneObject*> GetLocksForType(const std::string& lockType);
  // The same into `out` (cleared first), for a caller that keeps its room.
  void CollectLocksForType(const std::string& lockType, std::vector<engine::SceneObject*>& out);
  std::optional<std::string> GetLockTypeWithLeastKeys();
  std::optional<std::string> GetLockTypeWithMostActiveLocks();
  Lock* GetLockWithMostKeys();
  std::vector<std::string> GetRegisteredLockTypes() const;
  void CleanupInvalidLocks();

  void OnCreated() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<LockRegistry>& b);

 private:
  struct Place {
    bool used = false;
    std::string type;
    std::vector<engine::Ref<Lock>> locks;
  };
  Place* FindPlace(const std::string& type);
  void FreePlace(Place& place);
  static bool IsLive(const engine::Ref<Lock>& lock);

  std::vector<Place> places_;
  std::vector<size_t> freePlaces_;  // last freed at the back
};

}  // namespace game

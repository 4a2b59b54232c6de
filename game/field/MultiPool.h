#pragma once
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class SceneObject;
class Template;
class Transform;
}  // namespace engine

namespace game {

class PoolObject;

// Short-lived effects (explosions and the like) addressed by pool name. Each pool makes `maxSize`
// copies of its template at creation and grows by one whenever every copy is out. Free copies
// wait inactive under the pool's container; a copy that is out sits at the scene root. Nothing
// is ever destroyed by the pools.
class MultiPool : public engine::Component {
 public:
  struct Pool {
    std::string name;
    engine::Template* prefab = nullptr;
    int maxSize = 0;
    // Made at creation, not content.
    std::vector<engine::Ref<PoolObject>> inactiveObjects;  // first one handed out first
    engine::Ref<engine::Transform> container;
    static void Describe(engine::ClassBuilder<Pool>& b);
  };

  // The first pool set created; a later one removes itself.
  static engine::Ref<MultiPool> Instance;

  std::vector<Pool> pools;
  std::map<std::string, Pool*> poolDictionary;

  // One object of the named pool, placed and active; none for an unknown pool or a pool of
  // maxSize 0 or less that has nothing free.
  engine::SceneObject* ActivateFromPool(const std::string& poolName, const engine::Vector3& position,
                                        const engine::Quaternion& rotation);
  void DeactivateToPool(PoolObject& poolObject);

  void OnCreated() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<MultiPool>& b);

 private:
  PoolObject* MakeObject(Pool& pool);
};

}  // namespace game

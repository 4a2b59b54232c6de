#pragma once
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class SceneObject;
}

namespace game {

class AutoMatchGridManager;
class TileConfig;

// The auto-match grid's free tiles: one first-in first-out queue of inactive objects per type,
// filled only by returns; a type with no live free object makes a new copy of its key template.
// A tile already queued is not queued again, and a returned tile leaves its grid cell and stops
// sliding, so no object is ever handed to two cells.
class TilePool : public engine::Component {
 public:
  std::map<std::string, std::deque<engine::Ref<engine::SceneObject>>> pools;
  TileConfig* tileConfig = nullptr;
  engine::Ref<AutoMatchGridManager> gridManager;

  // One empty queue per type key of the colour list, then the special list.
  void Initialize(TileConfig* config, AutoMatchGridManager* manager);
  // At the world pose; inactive while the grid resets. None for a type without a queue.
  engine::SceneObject* GetTile(const std::string& tileType, const engine::Vector3& position,
                               const engine::Quaternion& rotation);
  void ReturnTile(engine::SceneObject* tile, const std::string& tileType);
  // Destroys every queued object; tiles handed out are left alone.
  void ClearPool();
  bool IsQueued(const engine::SceneObject& tile) const;
  int QueuedCount() const;

  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<TilePool>& b);

 private:
  engine::SceneObject* CreateTile(const std::string& tileType, const engine::Vector3& position,
                                  const engine::Quaternion& rotation);
  bool IsResetting() const;

  // The queued objects, each with the life token it had when queued: an object made later at the
  // same address does not pass for a queued one.
  std::unordered_map<const engine::SceneObject*, std::weak_ptr<char>> queued_;
};

}  // namespace game

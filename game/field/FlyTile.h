#pragma once
#include <functional>
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"

namespace engine {
class Mesh;
class MeshRenderer;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class FlyTilePool;
class TileConfig;

// A stand-alone copy of a removed field tile: flies to its group's target (a key to a lock, a
// skull to a human) or drops and vanishes, then goes back to its pool.
class FlyTile : public engine::Component {
 public:
  static constexpr float kPopDuration = 0.15f;
  static constexpr float kTrackDuration = 0.7f;
  static constexpr float kFallDuration = 0.3f;

  engine::Ref<engine::MeshRenderer> meshFilter;
  engine::Ref<FlyTilePool> flyTilePool;
  engine::Ref<engine::SceneObject> targetObject;
  TileConfig* tileConfig = nullptr;
  // Set by an owner other than a FlyTilePool (the auto-match grid lends its own tiles): takes the
  // tile back when it has arrived, in place of the pool.
  std::function<void(FlyTile&)> returnAction;

  void Initialize(FlyTilePool* pool, const std::string& tileType, TileConfig* config);
  // The same with the type's mesh found already (a batch of one type looks it up once).
  void Initialize(FlyTilePool* pool, const std::string& tileType, TileConfig* config, engine::Mesh* mesh);
  // `parentTransform` is the space the flight is computed in (the pool's).
  void FlyToTarget(engine::SceneObject* target, engine::Transform& parentTransform);
  void FallDown();
  // Flying or falling now.
  bool InFlight() const { return inFlight_; }
  const std::string& TileType() const { return tileType_; }

  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<FlyTile>& b);

 private:
  void ReturnToPool();
  engine::Routine Flight(engine::Ref<engine::Transform> target, engine::Ref<engine::Transform> parentTransform);
  engine::Routine Fall();

  std::string tileType_;
  bool inFlight_ = false;
};

}  // namespace game

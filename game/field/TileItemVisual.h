#pragma once
#include <cstdint>
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/timing/Routine.h"

namespace engine {
class Mesh;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

// What the player sees of a field tile: lives under the scene's visuals container and follows its
// tile with a delay, so tiles seem to glide in and down their columns; a type change shows as a
// spin that swaps the mesh at the half turn.
class TileItemVisual : public engine::Component {
 public:
  static constexpr float kSpinDuration = 0.4f;

  engine::Ref<engine::MeshRenderer> meshFilter;
  engine::Ref<engine::Transform> targetTile;
  bool moveOn = false;
  // Not editable: the glide is the same for every tile.
  float moveDelay = 0.3f;
  float moveSpeed = 10.f;
  float positionThreshold = 0.01f;

  // Holds still, then follows again once the wait is over (when it is not at its tile already).
  // A second restart in the frame of a wait adds none: both would end on the same frame.
  void Restart();
  // The same, for a caller that knows where the target stands now and has just put the visual
  // `placedAway` from it: an offset far beyond the threshold answers the position check without
  // measuring where the visual came out.
  void RestartTowards(const engine::Vector3& targetPosition, float placedAway);
  void UpdateVisual(engine::Mesh* newMesh, const std::string& newTileType);

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDeactivated() override;
  static void Describe(engine::ClassBuilder<TileItemVisual>& b);

 private:
  bool WaitStartedThisFrame() const;
  // Stops following; whether a wait is to be started now.
  bool HoldForRestart();
  void CheckPosition(const engine::Vector3& targetPosition);
  bool ClearlyAway(const engine::Vector3& targetPosition, float placedAway) const;
  void StartWait();
  engine::Routine WaitThenMove();
  engine::Routine Spin(engine::Mesh* newMesh);

  // The frame and delay of the last wait started; deactivation ends it.
  int64_t waitFrame_ = -1;
  float waitDelay_ = 0.f;
};

}  // namespace game

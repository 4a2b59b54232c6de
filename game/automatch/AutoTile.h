#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/timing/Ease.h"
#include "engine/timing/Tween.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class AutoMatchGridManager;
class TileConfig;

// One tile of the auto-match grid, on every key template: records the cell it takes for its own,
// its type and its grid, slides into place, and hands a press to its grid. The grid keeps which
// cell actually holds the tile; the pool counts how often the tile went back, so that a routine
// holding it can tell a tile handed out again from the one it started with.
class AutoTile : public engine::Component {
 public:
  static constexpr float kSlideDuration = 0.5f;

  int gridX = 0;
  int gridZ = 0;
  engine::Ref<AutoMatchGridManager> gridManager;  // empty on a fresh copy until Initialize
  TileConfig* tileConfig = nullptr;
  std::string tileType;
  bool isMoving = false;
  std::string targetToFlyTag;  // a special type's target: the tag of the objects a press aims at
  engine::Ref<engine::MeshRenderer> meshFilter;
  engine::Tween currentMoveTween;

  void Initialize(int x, int z, AutoMatchGridManager* manager, TileConfig* config, const std::string& type);
  // A new key stores it and checks the mesh; the same key does nothing.
  void SetTileType(const std::string& newTileType);
  void ChangeTileType(const std::string& newTileType) { SetTileType(newTileType); }
  const std::string& GetTileType() const { return tileType; }
  // Only warns when the catalogue has no mesh for the type: the key template already shows it.
  void UpdateTileMesh();
  // A 0.5 s slide to the local position; a running slide is dropped without its end.
  void MoveToPlaceLocal(const engine::Vector3& targetLocalPosition, engine::Ease ease);
  // Drops a running slide where the tile stands, without its end.
  void StopSlide();
  // Records a cell. Written through here, so that the grid holding the tile keeps count of
  // tiles that record another cell than their own.
  void SetGridPosition(int x, int z);

  // The cell slot of the grid holding the tile, or -1.
  int HeldSlot() const { return heldSlot_; }
  const AutoMatchGridManager* HeldBy() const { return heldBy_; }
  // Grows by one every time the tile goes back to its pool.
  uint32_t Generation() const { return generation_; }

  void OnActivated() override;
  void OnPointerPress() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<AutoTile>& b);

 private:
  friend class AutoMatchGridManager;
  friend class TilePool;

  const AutoMatchGridManager* heldBy_ = nullptr;
  int heldSlot_ = -1;
  uint32_t generation_ = 0;
};

}  // namespace game

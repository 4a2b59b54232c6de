#pragma once
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/field/TileCell.h"

namespace engine {
class SceneObject;
}

namespace game {

class TileConfig;
class TileItemVisual;

// One cell object of the main field: carries the type, sits exactly at its cell and takes the
// presses. Its visual (`smoothTile`) is a separate object that follows it.
class TileItem : public engine::Component {
 public:
  // The visual starts this far behind the tile each time the tile is handed out.
  static constexpr float kVisualStartDistance = 10.f;

  engine::Ref<engine::SceneObject> smoothTile;
  engine::Ref<TileItemVisual> itemVisual;
  TileConfig* tileConfig = nullptr;

  // False (nothing changes) for an empty type or one the catalogue lacks; otherwise spins the
  // visual, also when the type is unchanged.
  bool SetType(const std::string& newType);
  const std::string& GetCurrentType() const { return TileType; }
  const std::string& GetTileType() const { return TileType; }

  // The cell the field placed it in last, which its press names; bound once per tile.
  TileCell PlacedCell() const { return placedCell_; }
  void Place(TileCell cell) { placedCell_ = cell; }
  bool PressBound() const { return pressBound_; }
  void MarkPressBound() { pressBound_ = true; }

  void OnActivated() override;
  void OnDeactivated() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<TileItem>& b);

 private:
  std::string TileType;
  TileCell placedCell_;
  bool pressBound_ = false;
};

}  // namespace game

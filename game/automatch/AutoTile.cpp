/*
 * Keeps a tile's recorded cell, type and movement in step with its grid. Initialize links the tile
 * to the grid; from then on a new cell record can update the grid's stray count, and a press can
 * be handed over for matching. A slide marks the tile as moving, which shuts out presses until it
 * ends, and checks on each update whether the grid is resetting.
 */
#include "game/automatch/AutoTile.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiInput.h"
#include "game/automatch/AutoMatchGridManager.h"
#include "game/automatch/TilePool.h"
#include "game/field/TileConfig.h"

namespace game {

void AutoTile::Describe(engine::ClassBuilder<AutoTile>& b) {
  b.Name("AutoTile")
      .Field("gridX", &AutoTile::gridX)
      .Field("gridZ", &AutoTile::gridZ)
      .Field("tileConfig", &AutoTile::tileConfig)
      .Field("tileType", &AutoTile::tileType)
      .Field("targetToFlyTag", &AutoTile::targetToFlyTag)
      .Field("meshFilter", &AutoTile::meshFilter)
      .Method("UpdateTileMesh", &AutoTile::UpdateTileMesh);
}

void AutoTile::Initialize(int x, int z, AutoMatchGridManager* manager, TileConfig* config, const std::string& type) {
  gridManager = manager;
  SetGridPosition(x, z);
  // The config goes in before the type, because a changed type checks its mesh against that config
  // at once.
  tileConfig = config;
  SetTileType(type);
}

void AutoTile::SetGridPosition(int x, int z) {
  gridX = x;
  gridZ = z;
  // A tile that this grid does not hold changes no count, so Initialize can run before the tile is
  // put in a cell.
  if (AutoMatchGridManager* grid = gridManager.Get(); grid && grid == heldBy_) grid->RefreshStray(*this);
}

void AutoTile::SetTileType(const std::string& newTileType) {
  if (newTileType == tileType) return;
  tileType = newTileType;
  UpdateTileMesh();
}

void AutoTile::UpdateTileMesh() {
  if (!tileConfig || tileType.empty()) return;
  if (!tileConfig->GetMeshForTileType(tileType)) engine::Log::Warning("No mesh found for tile type: {0}", tileType);
}

void AutoTile::OnActivated() { UpdateTileMesh(); }

void AutoTile::OnPointerPress() {
  if (engine::UiInput::IsPointerOverUi()) return;
  AutoMatchGridManager* grid = gridManager.Get();
  if (!grid || isMoving) return;
  grid->OnTileClicked(this);
}

// ---------------------------------------------------------------------------------------------
// Slides

void AutoTile::StopSlide() {
  // A killed tween does not run its completion, so the moving flag is cleared by hand; left set,
  // it would go on refusing presses.
  if (currentMoveTween.IsActive()) currentMoveTween.Kill();
  currentMoveTween = {};
  isMoving = false;
}

void AutoTile::MoveToPlaceLocal(const engine::Vector3& targetLocalPosition, engine::Ease ease) {
  if (currentMoveTween.IsActive()) currentMoveTween.Kill();
  isMoving = true;
  AutoTile* self = this;  // the tween dies with the tile's object, and the component with it
  currentMoveTween = engine::Tweens::MoveLocal(GetTransform(), targetLocalPosition, kSlideDuration)
                         .WithEase(ease)
                         .OnUpdate([self] {
                           AutoMatchGridManager* grid = self->gridManager.Get();
                           // A moving flag cleared during the slide ends it too, even without a
                           // reset.
                           if ((!grid || !grid->isResetting) && self->isMoving) return;
                           // A clear or reset has begun: the tile leaves the grid at once.
                           self->StopSlide();
                           if (grid) grid->ReturnTileToPool(*self);
                         })
                         .OnComplete([self] { self->isMoving = false; });
}

void AutoTile::DumpState(nlohmann::json& out) const {
  out["gridX"] = gridX;
  out["gridZ"] = gridZ;
  out["tileType"] = tileType;
  out["isMoving"] = isMoving;
}

}  // namespace game

/*
 * Settles on one type in the first frame, and a click then removes that type from the field after
 * the price is paid.
 */
#include "game/economy/RemoveColorTiles.h"

#include "engine/ui/UiImage.h"
#include "game/field/LockRegistry.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileRemover.h"

namespace game {

void RemoveColorTiles::Describe(engine::ClassBuilder<RemoveColorTiles>& b) {
  b.Name("RemoveColorTiles")
      .Field("tileImage", &RemoveColorTiles::tileImage)
      .Method("RemoveTiles", &RemoveColorTiles::RemoveTiles);
}

void RemoveColorTiles::OnFirstFrame() {
  targetType_ = TileFieldGenerator::instance->GetTileTypeWithoutLock();
  // Locks are asked only when the field names no type; no answer there leaves the type empty too.
  if (targetType_.empty()) targetType_ = LockRegistry::Instance->GetLockTypeWithLeastKeys().value_or("");
  if (targetType_.empty()) {
    RemoveOwnButton();
    return;
  }
  if (engine::UiImage* image = tileImage.Get()) image->sprite = TileIcon(targetType_);
}

void RemoveColorTiles::RemoveTiles() {
  // The type is not chosen again here, so an empty one removes the button before any price is
  // asked.
  if (targetType_.empty()) {
    RemoveOwnButton();
    return;
  }
  // A type no longer on the field has nothing to remove.
  if (!FieldHasType(targetType_) || !PayPrice()) return;
  TileFieldGenerator::instance->tileRemover->RemoveTilesOfType(targetType_);
}

}  // namespace game

/*
 * Chooses a target type once, on the first frame, and keeps it for later clicks, which check the
 * field, take the price and hand the type to the field's collector.
 */
#include "game/economy/FlyAllColors.h"

#include "engine/ui/UiImage.h"
#include "game/field/LockRegistry.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileTypeCollector.h"

namespace game {

void FlyAllColors::Describe(engine::ClassBuilder<FlyAllColors>& b) {
  b.Name("FlyAllColors")
      .Field("tileImage", &FlyAllColors::tileImage)
      .Method("FlyAllTargetTypeTiles", &FlyAllColors::FlyAllTargetTypeTiles);
}

void FlyAllColors::OnFirstFrame() {
  targetType_ = LockRegistry::Instance->GetLockTypeWithMostActiveLocks().value_or("");
  if (targetType_.empty()) RemoveOwnButton();
  if (engine::UiImage* image = tileImage.Get()) image->sprite = TileIcon(targetType_);
}

// A colour no longer on the field has nothing to fly.
void FlyAllColors::FlyAllTargetTypeTiles() {
  // PayPrice comes last so that a click with nothing to fly never reaches the charge.
  if (!FieldHasType(targetType_) || !PayPrice()) return;
  TileFieldGenerator::instance->tileTypeCollector->CollectAndRemoveTilesOfType(targetType_);
}

}  // namespace game

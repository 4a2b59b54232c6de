/*
 * Chooses a target colour once, on the first frame, and shows its preview and the count on the
 * button. A later click pays and asks the field to change random tiles to that same stored colour,
 * so the result matches the picture even if another lock has the fewest keys by then.
 */
#include "game/economy/AddColorTiles.h"

#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/field/LockRegistry.h"
#include "game/field/RandomTileChanger.h"
#include "game/field/TileConfig.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileItem.h"

namespace game {

void AddColorTiles::Describe(engine::ClassBuilder<AddColorTiles>& b) {
  b.Name("AddColorTiles")
      .Field("TileCount", &AddColorTiles::TileCount)
      .Field("count", &AddColorTiles::count)
      .Field("nameKey", &AddColorTiles::nameKey)
      .Method("ChangeTilesToTargetType", &AddColorTiles::ChangeTilesToTargetType);
}

void AddColorTiles::OnFirstFrame() {
  targetType_ = LockRegistry::Instance->GetLockTypeWithLeastKeys().value_or("");
  const TileConfig* config = TileFieldGenerator::instance->tileConfig;
  if (engine::UiImage* image = nameKey.Get())
    image->sprite = config ? config->GetPreviewForTileType(targetType_, false) : nullptr;
  if (engine::UiLabel* label = count.Get()) label->SetText(std::to_string(TileCount));
  // A paid use without a colour would change no tile.
  if (targetType_.empty()) RemoveOwnButton();
}

void AddColorTiles::ChangeTilesToTargetType() {
  // Something to change: a tile of another type.
  if (targetType_.empty() || !AnyFieldTile([this](const TileItem& t) { return t.GetTileType() != targetType_; }))
    return;
  // Comes after the check and before the change: a click with nothing to change costs nothing, and
  // a refused payment changes nothing.
  if (!PayPrice()) return;
  TileFieldGenerator::instance->randomTileChanger->ChangeRandomTiles(targetType_, kChangeCount);
}

}  // namespace game

/*
 * Gives the bonus effects their common steps: paying, leaving the row, finding a tile type's
 * picture and searching the field. Payment reads the price from the BonusButton on the same object
 * and goes through the shared Coins instance. The field questions all go through AnyFieldTile,
 * which scans the current grid anew at each call.
 */
#include "game/economy/BonusEffect.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "game/economy/BonusButton.h"
#include "game/economy/BonusButtonManager.h"
#include "game/economy/Coins.h"
#include "game/field/TileConfig.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileItem.h"
#include "game/progress/GameController.h"

namespace game {

bool BonusEffect::PayPrice() const {
  const BonusButton* button = Owner().GetComponent<BonusButton>();
  // Without a BonusButton beside it the price counts as 0, and the wallet still decides the
  // result.
  return Coins::Instance->RemoveCoins(button ? button->priceBonus : 0);
}

void BonusEffect::RemoveOwnButton() { GameController::Instance->bonusButtonManager->RemoveButton(&Owner()); }

engine::Sprite* BonusEffect::TileIcon(const std::string& type) {
  const TileConfig* config = TileFieldGenerator::instance->tileConfig;
  if (!config) return nullptr;
  if (const TileConfig::TileTypeConfig* c = config->GetConfigForTileType(type, false)) return c->preview;
  if (const TileConfig::TileTypeConfig* c = config->GetConfigForTileType(type, true)) return c->preview;
  return nullptr;
}

// Cells without a tile are skipped, so the test gets a real tile, and the scan stops at the first
// match.
bool BonusEffect::AnyFieldTile(const std::function<bool(const TileItem&)>& test) {
  const TileFieldGenerator& field = *TileFieldGenerator::instance;
  for (int x = 0; x < field.GridWidth(); ++x)
    for (int z = 0; z < field.GridDepth(); ++z)
      if (const TileItem* tile = field.TileAt(x, z); tile && test(*tile)) return true;
  return false;
}

bool BonusEffect::FieldHasType(const std::string& type) {
  return !type.empty() && AnyFieldTile([&type](const TileItem& tile) { return tile.GetTileType() == type; });
}

void BonusEffect::DumpState(nlohmann::json& out) const {
  if (!targetType_.empty()) out["targetType"] = targetType_;
}

}  // namespace game

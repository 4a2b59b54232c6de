#include "game/economy/BonusParameters.h"

#include "engine/content/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiLabel.h"
#include "game/economy/BonusButton.h"

namespace game {

void BonusParameters::Describe(engine::ClassBuilder<BonusParameters>& b) {
  b.Name("BonusParameters")
      .Field("preview", &BonusParameters::preview)
      .Field("title", &BonusParameters::title)
      .Field("description", &BonusParameters::description)
      .Field("buttonPrefab", &BonusParameters::buttonPrefab)
      .Field("quantity", &BonusParameters::quantity)
      .Field("cost", &BonusParameters::cost)
      .Field("isEnabled", &BonusParameters::isEnabled)
      .Check(&BonusParameters::Check);
}

// A button without a BonusButton (or its price label) would stay in the row for ever and keep the
// offers coming, each leaving another such button; a negative price would pay the player.
std::string BonusParameters::Check(const BonusParameters& entry) {
  const std::string name = "bonus '" + entry.title + "'";
  if (entry.cost < 0) return name + " has a negative cost (" + std::to_string(entry.cost) + ")";
  if (!entry.buttonPrefab) return name + " has no buttonPrefab";
  const BonusButton* button = entry.buttonPrefab->Root().GetComponent<BonusButton>();
  if (!button) return name + ": button template '" + entry.buttonPrefab->id + "' has no BonusButton on its root";
  if (!button->price)
    return name + ": button template '" + entry.buttonPrefab->id + "' has a BonusButton without its price label";
  return "";
}

}  // namespace game

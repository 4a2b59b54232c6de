/*
 * Registers a villains row for content and turns a press on it into a chapter load.
 */
#include "game/progress/VillainInfo.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/progress/GameController.h"

namespace game {

void VillainInfo::Describe(engine::ClassBuilder<VillainInfo>& b) {
  b.Name("VillainInfo")
      .Field("preview", &VillainInfo::preview)
      .Field("previewEnemy", &VillainInfo::previewEnemy)
      .Field("label", &VillainInfo::label)
      .Field("description", &VillainInfo::description)
      .Field("selector", &VillainInfo::selector)
      .Method("PressChapter", &VillainInfo::PressChapter);
}

// Rows must keep chapter order with no other sibling in front of them, and
// GameController::Instance must be set before a press.
void VillainInfo::PressChapter() { GameController::Instance->LoadChapter(GetTransform().GetSiblingIndex()); }

}  // namespace game

/*
 * Shows one HUD icon as lit or unlit by activating one of two image objects. IsLit reads the "on"
 * image itself, so no separate flag has to be kept in step.
 */
#include "game/rescue/Indicator.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiImage.h"

namespace game {

void Indicator::Describe(engine::ClassBuilder<Indicator>& b) {
  b.Name("Indicator").Field("skullImageOn", &Indicator::skullImageOn).Field("skullImageOff", &Indicator::skullImageOff);
}

void Indicator::SetLit(bool lit) {
  skullImageOn->Owner().SetActive(lit);
  skullImageOff->Owner().SetActive(!lit);
}

bool Indicator::IsLit() const {
  const engine::UiImage* on = skullImageOn.Get();
  return on && on->Owner().ActiveSelf();
}

}  // namespace game

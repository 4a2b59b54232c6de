/*
 * Runs a button's click and picks its tint from the interactable and pressed_ flags. The tint is
 * only reported here, together with the graphic it is meant for.
 */
#include "engine/ui/UiButton.h"

#include <nlohmann/json.hpp>

#include "engine/core/Dispatch.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

// The result tells whether the click was let through; it stays true when a call in onClick faults.
bool UiButton::Click() {
  if (!IsInteractable()) return false;
  Guarded(this, "onClick", [&] { onClick.Invoke(); });
  return true;
}

UiGraphic* UiButton::TintedGraphic() const {
  if (UiGraphic* g = targetGraphic.Get()) return g;
  return Owner().GetComponent<UiGraphic>();
}

// Disabled wins over pressed. Only the interactable flag is tested, so an inactive object does not
// by itself get disabledTint.
Color UiButton::CurrentTint() const {
  if (!interactable) return disabledTint;
  if (pressed_) return pressedTint;
  return Color::White();
}

void UiButton::DumpState(nlohmann::json& out) const { out["interactable"] = interactable; }

void UiButton::Describe(ClassBuilder<UiButton>& b) {
  b.Name("UiButton")
      .Field("onClick", &UiButton::onClick)
      .Field("interactable", &UiButton::interactable)
      .Field("targetGraphic", &UiButton::targetGraphic)
      .Field("pressedTint", &UiButton::pressedTint)
      .Field("disabledTint", &UiButton::disabledTint)
      .Method("Click", &UiButton::ClickByName);
}

}  // namespace engine

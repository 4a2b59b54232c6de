/*
 * Passes a pointer press on to OnClickCallback, and drops it over UI or while no callback is
 * bound.
 */
#include "game/field/ClickDetector.h"

#include "engine/ui/UiInput.h"

namespace game {

void ClickDetector::Describe(engine::ClassBuilder<ClickDetector>& b) { b.Name("ClickDetector"); }

void ClickDetector::OnPointerPress() {
  if (engine::UiInput::IsPointerOverUi()) return;
  if (OnClickCallback) OnClickCallback();
}

}  // namespace game

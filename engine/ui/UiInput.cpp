/*
 * Answers game code's questions about the pointer by forwarding them to the current UiSystem,
 * looked up anew on each call; without one the answers are null, false or a default vector.
 */
#include "engine/ui/UiInput.h"

#include "engine/ui/UiSystem.h"

namespace engine {

bool UiInput::IsPointerOverUi() { return TopAtPointer() != nullptr; }

UiGraphic* UiInput::TopAtPointer() {
  UiSystem* s = UiSystem::Current();
  return s ? s->TopAt(s->PointerPosition()) : nullptr;
}

Vector2 UiInput::PointerPosition() {
  UiSystem* s = UiSystem::Current();
  return s ? s->PointerPosition() : Vector2{};
}

bool UiInput::IsOverUi(Vector2 screen) { return TopAt(screen) != nullptr; }

UiGraphic* UiInput::TopAt(Vector2 screen) {
  UiSystem* s = UiSystem::Current();
  return s ? s->TopAt(screen) : nullptr;
}

void UiInput::RaycastAll(Vector2 screen, std::vector<UiGraphic*>& out) {
  // Cleared before the lookup, so no old hits remain without a system.
  out.clear();
  if (UiSystem* s = UiSystem::Current()) s->RaycastAll(screen, out);
}

}  // namespace engine

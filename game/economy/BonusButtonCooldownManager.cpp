/*
 * Keeps a list of the row's buttons and makes a click on any of them rest them all for a while. A
 * change in the row's child count triggers a rescan, which gives each new button a listener that
 * starts the cooldown routine. The routine switches the listed buttons off, waits and switches
 * them on again. A hold set from outside overrides this, so both states meet in
 * SetButtonsInteractable.
 */
#include "game/economy/BonusButtonCooldownManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiButton.h"

namespace game {

void BonusButtonCooldownManager::Describe(engine::ClassBuilder<BonusButtonCooldownManager>& b) {
  b.Name("BonusButtonCooldownManager")
      .Field("cooldownDuration", &BonusButtonCooldownManager::cooldownDuration)
      .Field("buttonContainer", &BonusButtonCooldownManager::buttonContainer)
      .Method("ResetCooldown", &BonusButtonCooldownManager::ResetCooldown);
}

BonusButtonCooldownManager* BonusButtonCooldownManager::FindFor(const engine::Scene& scene,
                                                                const engine::Transform& row) {
  for (BonusButtonCooldownManager* m : scene.FindObjectsByType<BonusButtonCooldownManager>(true))
    if (m->buttonContainer.Get() == &row) return m;
  return nullptr;
}

void BonusButtonCooldownManager::OnFirstFrame() {
  engine::Transform* container = buttonContainer.Get();
  if (!container) {
    engine::Log::Error("Button container is not assigned in BonusButtonCooldownManager!");
    idle_ = true;
    return;
  }
  RegisterAllButtons();
  lastChildCount = container->ChildCount();
}

void BonusButtonCooldownManager::OnFrame() {
  if (idle_) return;
  const engine::Transform* container = buttonContainer.Get();
  if (!container || container->ChildCount() == lastChildCount) return;
  RegisterAllButtons();
  lastChildCount = container->ChildCount();
}

// The list is rebuilt; a button that joins during a cooldown is not rested by it.
void BonusButtonCooldownManager::RegisterAllButtons() {
  managedButtons.clear();
  // Unlike managedButtons, this list survives a rescan, because the listeners stay on their
  // buttons; only entries whose button is gone are dropped.
  std::erase_if(listened_, [](const engine::Ref<engine::UiButton>& b) { return !b; });
  engine::Transform* container = buttonContainer.Get();
  if (!container) return;
  // Taken for the walk, so that a scan started inside it makes its own list.
  std::vector<engine::UiButton*> found;
  found.swap(found_);
  container->Owner().CollectComponentsInChildren(found);
  for (engine::UiButton* button : found) RegisterButton(*button);
  // Emptied before it is handed back, so the member keeps its room but no raw pointers to buttons
  // that may go before the next scan.
  found.clear();
  found_.swap(found);
}

void BonusButtonCooldownManager::RegisterButton(engine::UiButton& button) {
  if (std::find(managedButtons.begin(), managedButtons.end(), &button) != managedButtons.end()) return;
  managedButtons.emplace_back(&button);
  if (std::find(listened_.begin(), listened_.end(), &button) == listened_.end()) {
    listened_.emplace_back(&button);
    // The listener lives on the button and may outlast this manager, so it checks the reference on
    // each click.
    engine::Ref<BonusButtonCooldownManager> self(this);
    button.onClick.AddListener([self] {
      if (BonusButtonCooldownManager* m = self.Get()) m->StartCooldown();
    });
  }
  ApplyHold(button);
}

void BonusButtonCooldownManager::StartCooldown() {
  // A click during the rest does not extend it. With a duration of 1 second, a click at 0 and
  // another at 0.6 from a button that joined late still end the rest at 1.
  if (isCooldownActive) return;
  cooldown_ = StartRoutine(CooldownRoutine());
}

engine::Routine BonusButtonCooldownManager::CooldownRoutine() {
  isCooldownActive = true;
  SetButtonsInteractable(false);
  co_await engine::WaitSeconds(cooldownDuration);
  EndCooldown();
}

void BonusButtonCooldownManager::EndCooldown() {
  SetButtonsInteractable(true);
  isCooldownActive = false;
}

void BonusButtonCooldownManager::ResetCooldown() {
  // The stopped routine never reaches EndCooldown, so the flag and the buttons are put right by
  // hand below.
  StopAllRoutines();
  cooldown_ = {};
  isCooldownActive = false;
  SetButtonsInteractable(true);
}

// Deactivating the object ends the cooldown's routine: the cooldown ends with it, so that the
// next click can start one and the buttons do not stay rested.
void BonusButtonCooldownManager::OnDeactivated() {
  // While the object is still active the routine keeps running and ends the cooldown itself, so
  // that case is left alone.
  if (!isCooldownActive || Owner().ActiveInHierarchy()) return;
  StopRoutine(cooldown_);
  cooldown_ = {};
  EndCooldown();
}

void BonusButtonCooldownManager::SetHeld(bool held) {
  held_ = held;
  // Lifting the hold in the middle of a cooldown passes false, so the buttons stay off until the
  // routine ends.
  SetButtonsInteractable(!isCooldownActive);
}

void BonusButtonCooldownManager::SetButtonsInteractable(bool interactable) {
  // The hold masks every request: a cooldown that ends while held leaves the buttons off, and
  // SetHeld(false) brings them back later.
  for (const engine::Ref<engine::UiButton>& ref : managedButtons)
    if (engine::UiButton* button = ref.Get()) button->interactable = interactable && !held_;
}

void BonusButtonCooldownManager::ApplyHold(engine::UiButton& button) const {
  if (held_) button.interactable = false;
}

void BonusButtonCooldownManager::DumpState(nlohmann::json& out) const {
  out["isCooldownActive"] = isCooldownActive;
  out["held"] = held_;
  out["managedButtons"] = managedButtons.size();
}

}  // namespace game

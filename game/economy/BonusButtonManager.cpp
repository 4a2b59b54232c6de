#include "game/economy/BonusButtonManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "game/economy/BonusButton.h"
#include "game/economy/BonusButtonCooldownManager.h"
#include "game/economy/BonusConfig.h"
#include "game/economy/ButtonLayoutManager.h"
#include "game/economy/Coins.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/GameController.h"
#include "game/progress/TutorialManager.h"

namespace game {

void BonusButtonManager::Describe(engine::ClassBuilder<BonusButtonManager>& b) {
  b.Name("BonusButtonManager")
      .Field("bonusConfig", &BonusButtonManager::bonusConfig)
      .Field("buttonContainer", &BonusButtonManager::buttonContainer)
      .Field("maxActiveButtons", &BonusButtonManager::maxActiveButtons)
      .Within(0, 16)
      .Field("bonusAvailabilityManager", &BonusButtonManager::bonusAvailabilityManager)
      .Field("layoutManager", &BonusButtonManager::layoutManager)
      .Method("ShowSpecificBonus", &BonusButtonManager::ShowSpecificBonus)
      .Method("CreateBonusButton", &BonusButtonManager::CreateBonusButton)
      .Method("RemoveAllButtons", &BonusButtonManager::RemoveAllButtons)
      .Method("ResetAllBonuses", &BonusButtonManager::ResetAllBonuses)
      .Check(&BonusButtonManager::Check);
}

// Every field tap reaches the catalogue, the gate, the row and its layout: without one of them
// every tap would stop at a fault.
std::string BonusButtonManager::Check(const BonusButtonManager& manager) {
  const engine::Transform* row = manager.buttonContainer.Get();
  if (!row) return "the bonus row has no buttonContainer";
  if (!manager.bonusConfig) return "the bonus row has no bonusConfig";
  if (!manager.bonusAvailabilityManager) return "the bonus row has no bonusAvailabilityManager";
  if (!manager.layoutManager) return "the bonus row has no layoutManager";
  if (!BonusButtonCooldownManager::FindFor(*manager.GetScene(), *row))
    return "the bonus row '" + row->Owner().Path() +
           "' has no BonusButtonCooldownManager watching it (its buttonContainer); without one a double press "
           "would pay twice";
  return "";
}

// ---------------------------------------------------------------------------------------------
// Subscription

// Once: disabled and enabled again, the row no longer listens.
void BonusButtonManager::OnFirstFrame() {
  subscribedField_ = GameController::Instance->tileFieldGenerator;
  subscribedField_->OnTileClicked.Subscribe(this, &BonusButtonManager::OnTileClicked);
  coinsManager = Coins::Instance;
  RowCooldown();
}

void BonusButtonManager::OnDeactivated() { Unsubscribe(); }

void BonusButtonManager::OnRemoved() { Unsubscribe(); }

void BonusButtonManager::Unsubscribe() {
  if (TileFieldGenerator* field = subscribedField_.Get())
    field->OnTileClicked.Unsubscribe(this, &BonusButtonManager::OnTileClicked);
  subscribedField_.Reset();
}

// ---------------------------------------------------------------------------------------------
// Offers

// A copy: a button leaves the list during the walk when its time is up. The copy keeps its room
// from one tap to the next (taken for the walk, so a walk started inside one makes its own).
void BonusButtonManager::OnTileClicked(int, int, const std::vector<TileCell>&) {
  std::vector<engine::Ref<engine::SceneObject>> buttons;
  buttons.swap(walkedButtons_);
  buttons.assign(activeButtons.begin(), activeButtons.end());
  for (const engine::Ref<engine::SceneObject>& ref : buttons)
    if (engine::SceneObject* o = ref.Get())
      if (BonusButton* button = o->GetComponent<BonusButton>()) button->IncrementTapCount();
  buttons.clear();
  walkedButtons_.swap(buttons);
  CreateBonusButton();
}

// The titles on show, gathered once per offer instead of once per bonus of the catalogue.
void BonusButtonManager::GatherTitlesOnShow() {
  titlesOnShow_.clear();
  for (const engine::Ref<engine::SceneObject>& ref : activeButtons)
    if (const engine::SceneObject* o = ref.Get())
      if (const BonusButton* button = o->GetComponent<BonusButton>()) titlesOnShow_.push_back(&button->BonusName());
}

bool BonusButtonManager::IsOnShow(const std::string& title) const {
  return std::any_of(titlesOnShow_.begin(), titlesOnShow_.end(), [&](const std::string* t) { return *t == title; });
}

void BonusButtonManager::CreateBonusButton() {
  // The gate first: it may put its own offer on the row, which the count below must see.
  if (!bonusAvailabilityManager->ShouldShowBonuses()) return;
  if (static_cast<int>(activeButtons.size()) >= maxActiveButtons) return;
  // The list keeps its room from one offer to the next.
  candidates_.clear();
  GatherTitlesOnShow();
  for (BonusParameters& entry : bonusConfig->Bonuses())
    if (entry.cost <= coinsManager->currentCoins && !IsOnShow(entry.title)) candidates_.push_back(&entry);
  titlesOnShow_.clear();  // they point into the buttons, which may go before the next offer
  if (candidates_.empty()) return;
  const int pick = engine::Random::Range(0, static_cast<int>(candidates_.size()));
  ShowSpecificBonus(candidates_[static_cast<size_t>(pick)]->title);
}

void BonusButtonManager::ShowSpecificBonus(std::string bonusTitle) {
  const BonusParameters* entry = bonusConfig->GetBonusParameters(bonusTitle);
  if (!entry || !entry->buttonPrefab) return;
  engine::SceneObject& copy = engine::Spawn(*entry->buttonPrefab, buttonContainer.Get());
  copy.transform.SetLocalScale(engine::Vector3::One());
  BonusButton* button = copy.GetComponent<BonusButton>();
  if (!button) button = &copy.AddComponent<BonusButton>();
  button->Initialize(entry->title, entry->cost, this);
  // A button that comes while the row rests rests with it from the start.
  if (!rowInteractable_)
    if (engine::UiButton* ui = copy.GetComponent<engine::UiButton>()) ui->interactable = false;
  activeButtons.emplace_back(&copy);
  layoutManager->AddButton(copy.GetComponent<engine::UiRect>());
}

// ---------------------------------------------------------------------------------------------
// Removal

void BonusButtonManager::RemoveButton(engine::SceneObject* button) {
  if (!button || button->IsDestroyed()) return;
  TutorialManager& hints = *GameController::Instance->tutorialManager;
  if (hints.IsTutorialCompleted("bonus")) {
    hints.HideTutorial("bonus");
    hints.ShowTutorial("villains");
  }
  std::erase_if(activeButtons, [button](const engine::Ref<engine::SceneObject>& r) { return r.Identity() == button; });
  layoutManager->RemoveButton(button->GetComponent<engine::UiRect>());
  button->GetScene()->Destroy(*button);
}

void BonusButtonManager::RemoveAllButtons() {
  const std::vector<engine::Ref<engine::SceneObject>> buttons = activeButtons;
  for (const engine::Ref<engine::SceneObject>& ref : buttons) RemoveButton(ref.Get());
  activeButtons.clear();
}

void BonusButtonManager::ResetAllBonuses() { RemoveAllButtons(); }

// ---------------------------------------------------------------------------------------------
// Resting the row

BonusButtonCooldownManager* BonusButtonManager::RowCooldown() {
  if (!cooldown_)
    if (const engine::Transform* row = buttonContainer.Get())
      cooldown_ = BonusButtonCooldownManager::FindFor(*GetScene(), *row);
  return cooldown_.Get();
}

void BonusButtonManager::SetRowInteractable(bool interactable) {
  rowInteractable_ = interactable;
  if (BonusButtonCooldownManager* cooldown = RowCooldown()) cooldown->SetHeld(!interactable);
}

// ---------------------------------------------------------------------------------------------
// Dump

void BonusButtonManager::DumpState(nlohmann::json& out) const {
  nlohmann::json buttons = nlohmann::json::array();
  nlohmann::json titles = nlohmann::json::array();
  for (const engine::Ref<engine::SceneObject>& ref : activeButtons) {
    const engine::SceneObject* o = ref.Get();
    if (!o) continue;
    nlohmann::json entry = nlohmann::json::object();
    entry["object"] = o->name;
    if (const BonusButton* button = o->GetComponent<BonusButton>()) {
      button->DumpState(entry);
      titles.push_back(button->BonusName());
    }
    if (const engine::UiButton* ui = o->GetComponent<engine::UiButton>()) entry["interactable"] = ui->interactable;
    buttons.push_back(std::move(entry));
  }
  out["buttons"] = std::move(buttons);
  out["titles"] = std::move(titles);
  out["rowInteractable"] = rowInteractable_;
}

}  // namespace game

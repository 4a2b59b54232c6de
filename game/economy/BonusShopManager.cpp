/*
 * Builds the shop's entries when the popup opens, animates them in, sells bonuses and keeps the
 * owned quantities in the save data. Opening clears old entries, creates new ones at zero scale
 * and starts a routine that grows them one by one; closing stops that routine and destroys the
 * entries. A click passes the bonus's title to PurchaseBonus, which changes the shared catalogue
 * entry, then its label, then the save. The list bonusButtons links titles to live entries and is
 * also read by the badge.
 */
#include "game/economy/BonusShopManager.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/SaveData.h"
#include "engine/timing/Tween.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/economy/BonusButtonShop.h"
#include "game/economy/BonusConfig.h"
#include "game/economy/Coins.h"

namespace game {

void BonusShopManager::Describe(engine::ClassBuilder<BonusShopManager>& b) {
  b.Name("BonusShopManager")
      .Field("bonusConfig", &BonusShopManager::bonusConfig)
      .Field("bonusButtonPrefab", &BonusShopManager::bonusButtonPrefab)
      .Field("container", &BonusShopManager::container)
      .Field("popup", &BonusShopManager::popup)
      .Field("bustBShopButton", &BonusShopManager::bustBShopButton)
      .Field("delayBetweenAnimations", &BonusShopManager::delayBetweenAnimations)
      .Field("scaleDuration", &BonusShopManager::scaleDuration)
      .Field("counterFillDuration", &BonusShopManager::counterFillDuration)
      .Method("ShowBonusPopup", &BonusShopManager::ShowBonusPopup)
      .Method("HideBonusPopup", &BonusShopManager::HideBonusPopup)
      .Method("PurchaseBonus", &BonusShopManager::PurchaseBonus)
      .Check(&BonusShopManager::Check);
}

// Other methods use bonusConfig, popup and bonusButtonPrefab without a null test and rely on this
// check. The template is tested before its root is asked for.
std::string BonusShopManager::Check(const BonusShopManager& shop) {
  if (!shop.bonusConfig) return "the bonus shop has no bonusConfig";
  if (!shop.container) return "the bonus shop has no container";
  if (!shop.popup) return "the bonus shop has no popup";
  if (!shop.bonusButtonPrefab) return "the bonus shop has no bonusButtonPrefab";
  if (!shop.bonusButtonPrefab->Root().GetComponent<BonusButtonShop>())
    return "the bonus shop's entry template '" + shop.bonusButtonPrefab->id +
           "' has no BonusButtonShop on its root; every opening would leave a copy behind";
  return "";
}

// Before any first frame, so that the shop and everything else see the saved quantities.
void BonusShopManager::OnCreated() { LoadQuantities(); }

void BonusShopManager::LoadQuantities() {
  if (!bonusConfig) return;
  for (BonusParameters& bonus : bonusConfig->Bonuses()) {
    // The key is built from the title, so a title Bomb is stored under BonusQuantity_Bomb.
    // Renaming a bonus in the catalogue therefore leaves its saved quantity behind under the old
    // key.
    const std::string key = QuantityKey(bonus.title);
    // A bonus never saved keeps the quantity the catalogue gives it.
    if (!engine::SaveData::KeyExists(key)) continue;
    int quantity = engine::SaveData::Load(key, bonus.quantity);
    // A saved -3 becomes 0 in memory only; the stored value is replaced at the next purchase of
    // that bonus.
    if (quantity < 0) {
      engine::Log::Warning("Saved quantity {0} of bonus '{1}' is negative; using 0", quantity, bonus.title);
      quantity = 0;
    }
    bonus.quantity = quantity;
  }
}

// Read from the popup's own active flag, so there is no second flag to keep in step with it.
bool BonusShopManager::IsOpen() const {
  const engine::SceneObject* p = popup.Get();
  return p && p->ActiveSelf();
}

// None can mean that the title is not listed, as when the shop is closed, or that its entry object
// is gone.
BonusButtonShop* BonusShopManager::EntryFor(const std::string& title) const {
  for (const auto& [name, entry] : bonusButtons)
    if (name == title) return entry.Get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void BonusShopManager::ShowBonusPopup() {
  // Opened again while open: the entries are built afresh rather than twice.
  ClearBonusButtons();
  popup->SetActive(true);
  CreateAllBonusButtons();
  // Started after the entries are created, because the routine works on a copy of bonusButtons and
  // would miss later ones.
  sequence_ = StartRoutine(AnimateButtonsSequentially());
  if (engine::SceneObject* open = bustBShopButton.Get()) open->SetActive(false);
  patienceHold_.Take();
}

void BonusShopManager::HideBonusPopup() {
  popup->SetActive(false);
  ClearBonusButtons();
  if (engine::SceneObject* open = bustBShopButton.Get()) {
    open->SetActive(true);
    // The opening button comes back at 0.3 of its size and grows to 1, with OutBack carrying it
    // slightly past full size before it settles.
    open->transform.SetLocalScale(engine::Vector3::One() * 0.3f);
    engine::Tweens::Scale(open->transform, 1.f, 0.3f).WithEase(engine::Ease::OutBack);
  }
  patienceHold_.Release();
}

// The entries' own count-ups end with their objects.
void BonusShopManager::ClearBonusButtons() {
  // The sequence is stopped before its entries go, so that it does not run on beside the sequence
  // of a new opening.
  if (sequence_ && IsRoutineRunning(sequence_)) StopRoutine(sequence_);
  for (const auto& [title, entry] : bonusButtons)
    if (BonusButtonShop* e = entry.Get()) engine::Destroy(&e->Owner());
  // Emptying the list also restarts the name suffixes at _0 for the next opening.
  bonusButtons.clear();
}

void BonusShopManager::CreateAllBonusButtons() {
  for (const BonusParameters* bonus : bonusConfig->GetAllBonuses()) CreateBonusButton(*bonus);
}

void BonusShopManager::CreateBonusButton(const BonusParameters& bonus) {
  engine::SceneObject& copy = engine::Spawn(*bonusButtonPrefab, container.Get());
  // Distinct names, so that an entry can be reached by its path.
  copy.name += "_" + std::to_string(bonusButtons.size());
  BonusButtonShop* entry = copy.GetComponent<BonusButtonShop>();
  if (!entry) return;
  if (engine::UiImage* picture = entry->preview.Get()) picture->sprite = bonus.preview;
  // The bonus is tied to the entry only when there is a title label; without one the entry gets
  // neither a count-up nor a purchase mark.
  if (engine::UiLabel* title = entry->label.Get()) {
    title->SetText(bonus.title);
    // The entry that title names (titles are unique), kept rather than looked up by its text at
    // every check.
    entry->bonus = &bonus;
  }
  if (engine::UiLabel* text = entry->description.Get()) text->SetText(bonus.description);
  if (engine::UiLabel* count = entry->count.Get()) count->SetText(BonusButtonShop::SettledCount(0));
  if (engine::UiLabel* price = entry->price.Get()) price->SetText(std::to_string(bonus.cost));
  if (engine::UiButton* button = copy.GetComponent<engine::UiButton>()) {
    // The listener keeps its own copy of the title, which outlives this call, and the catalogue is
    // searched by it at each click.
    const std::string title = bonus.title;
    button->onClick.AddListener([this, title] { PurchaseBonus(title); });
  }
  // Hidden at zero scale until AnimateButtonAppearance grows it; at full size it would be visible
  // before its turn.
  copy.transform.SetLocalScale(engine::Vector3::Zero());
  // A title listed twice (only a catalogue built in code can hold one) keeps its newer entry;
  // the older one goes, rather than staying on screen for ever.
  for (auto& [title, listed] : bonusButtons)
    if (title == bonus.title) {
      // For a catalogue A, B, A the third copy takes over the first slot, so the list stays A, B
      // and the order of appearance does not change.
      if (BonusButtonShop* old = listed.Get()) engine::Destroy(&old->Owner());
      listed = entry;
      return;
    }
  bonusButtons.emplace_back(bonus.title, entry);
}

engine::Routine BonusShopManager::AnimateButtonsSequentially() {
  // A copy: the list may be emptied by a close while this waits (that close also ends this).
  const auto entries = bonusButtons;
  for (const auto& [title, entry] : entries) {
    if (BonusButtonShop* e = entry.Get()) AnimateButtonAppearance(*e);
    // The wait covers the delay and not the growth, so entries overlap: with the defaults the
    // third starts about 0.2 s after the first, while the first still has 0.3 s to grow.
    co_await engine::WaitSeconds(delayBetweenAnimations);
  }
}

void BonusShopManager::AnimateButtonAppearance(BonusButtonShop& entry) {
  engine::Tweens::Scale(entry.GetTransform(), 1.f, scaleDuration).WithEase(engine::Ease::OutBack);
  // The label was created showing 0, and an entry without a bonus keeps showing that.
  if (entry.bonus) entry.StartCounterFill(*entry.bonus, counterFillDuration);
}

// ---------------------------------------------------------------------------------------------
// Purchases

void BonusShopManager::PurchaseBonus(std::string bonusName) {
  BonusParameters* bonus = bonusConfig->GetBonusParameters(bonusName);
  // Tested before the payment, so an unknown title or a disabled bonus takes no coins.
  if (!bonus || !bonus->isEnabled) return;
  // A refused payment leaves the quantity, the label and the save as they were.
  if (!Coins::Instance->RemoveCoins(bonus->cost)) return;
  // Stops at the top rather than wrapping to a negative count.
  if (bonus->quantity < std::numeric_limits<int>::max()) ++bonus->quantity;
  UpdateBonusDisplay(*bonus);
  SaveBonusConfig(*bonus);
}

void BonusShopManager::UpdateBonusDisplay(const BonusParameters& bonus) {
  BonusButtonShop* entry = EntryFor(bonus.title);
  engine::UiLabel* count = entry ? entry->count.Get() : nullptr;
  // A purchase can be made with no entry open for it; the quantity is then still raised and saved,
  // with nothing to redraw.
  if (!count) return;
  engine::Transform& t = count->GetTransform();
  // Jumps to 1.5 times the size and shrinks back to 1 over 0.3 s, a pulse that marks the new
  // number.
  t.SetLocalScale(engine::Vector3::One() * 1.5f);
  engine::Tweens::Scale(t, 1.f, 0.3f);
  // If the count-up is still running, its next step writes over this text, and it ends on the same
  // quantity because it reads the entry anew.
  count->SetText(BonusButtonShop::SettledCount(bonus.quantity));
}

// Writes this one bonus's key alone. When the save fails the raised quantity stays in the
// catalogue entry and is not rolled back.
void BonusShopManager::SaveBonusConfig(const BonusParameters& bonus) {
  if (engine::SaveData::Save(QuantityKey(bonus.title), bonus.quantity))
    engine::Log::Info("BonusConfig saved");
  else
    engine::Log::Warning("BonusConfig could not be saved: '{0}' stays at {1} for this run only", bonus.title,
                         bonus.quantity);
}

// ---------------------------------------------------------------------------------------------
// Dump

void BonusShopManager::DumpState(nlohmann::json& out) const {
  out["open"] = IsOpen();
  nlohmann::json entries = nlohmann::json::array();
  for (const auto& [title, entry] : bonusButtons) {
    // An entry whose object is gone still adds an empty object, so positions here match those in
    // bonusButtons.
    nlohmann::json e = nlohmann::json::object();
    if (const BonusButtonShop* shop = entry.Get()) {
      shop->DumpState(e);
      // Shows how far the entry has grown in: 0 before its turn, 1 when settled.
      e["scale"] = shop->GetTransform().localScale.x;
    }
    entries.push_back(std::move(e));
  }
  out["entries"] = std::move(entries);
  // In catalogue order, beside the titles: a title may hold spaces, which a script's pointer cannot.
  nlohmann::json titles = nlohmann::json::array(), quantities = nlohmann::json::array();
  // The quantities come from the catalogue and not from the labels, so they are listed with the
  // popup closed too, and a count-up does not affect them.
  if (bonusConfig)
    for (const BonusParameters& bonus : bonusConfig->Bonuses()) {
      titles.push_back(bonus.title);
      quantities.push_back(bonus.quantity);
    }
  out["titles"] = std::move(titles);
  out["quantities"] = std::move(quantities);
}

}  // namespace game

/*
 * Runs a repeating check that compares bonus costs with the coin balance and switches the badge
 * and the marks of the open shop entries. Activation starts the routine and deactivation stops it,
 * with loop_ as the one handle to it. Each round asks IsPurchasable about the whole catalogue for
 * the badge, then about each listed entry's own bonus for its mark.
 */
#include "game/economy/BonusNotification.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "game/economy/BonusButtonShop.h"
#include "game/economy/BonusConfig.h"
#include "game/economy/BonusShopManager.h"
#include "game/economy/Coins.h"

namespace game {

void BonusNotification::Describe(engine::ClassBuilder<BonusNotification>& b) {
  b.Name("BonusNotification")
      .Field("bonusShopManager", &BonusNotification::bonusShopManager)
      .Field("notificationObject", &BonusNotification::notificationObject)
      .Field("checkInterval", &BonusNotification::checkInterval)
      .Check(&BonusNotification::Check);
}

// Walks from this object up through its parents, looking for the object the badge switches off.
// With no notificationObject the walk is skipped and the check passes.
std::string BonusNotification::Check(const BonusNotification& badge) {
  if (!badge.bonusShopManager) return "the shop's badge has no bonusShopManager";
  const engine::SceneObject* shown = badge.notificationObject.Get();
  for (const engine::Transform* t = &badge.GetTransform(); shown && t; t = t->Parent())
    if (&t->Owner() == shown)
      return "the shop's badge '" + shown->Path() + "' would hide the object its checks run on";
  return "";
}

bool BonusNotification::IsPurchasable(const BonusParameters& bonus) {
  // A cost equal to the balance counts: 50 coins buy a bonus costing 50, 49 do not.
  return bonus.isEnabled && bonus.cost <= Coins::Instance->currentCoins;
}

void BonusNotification::OnActivated() { StartChecking(); }

void BonusNotification::OnDeactivated() { StopChecking(); }

void BonusNotification::StartChecking() {
  // A second start while the loop runs is ignored, so there is one check per interval.
  if (loop_ && IsRoutineRunning(loop_)) return;
  loop_ = StartRoutine(CheckLoop());
}

void BonusNotification::StopChecking() {
  if (loop_ && IsRoutineRunning(loop_)) StopRoutine(loop_);
  loop_ = {};
}

engine::Routine BonusNotification::CheckLoop() {
  while (true) {
    // The wait comes first, so the first check falls one interval after activation, 2 s by
    // default.
    co_await engine::WaitSeconds(checkInterval);
    CheckBonuses();
  }
}

void BonusNotification::CheckBonuses() {
  BonusShopManager& shop = *bonusShopManager;
  BonusConfig& catalogue = *shop.bonusConfig;
  bool any = false;
  for (const BonusParameters* bonus : catalogue.GetAllBonuses()) any = any || IsPurchasable(*bonus);
  if (engine::SceneObject* badge = notificationObject.Get()) badge->SetActive(any);
  for (const auto& [title, ref] : shop.bonusButtons) {
    // An entry with no bonus resolved is shown as not purchasable.
    if (BonusButtonShop* entry = ref.Get()) entry->ShowPurchasable(entry->bonus && IsPurchasable(*entry->bonus));
  }
}

void BonusNotification::DumpState(nlohmann::json& out) const {
  const engine::SceneObject* badge = notificationObject.Get();
  out["badge"] = badge && badge->ActiveSelf();
  out["checking"] = loop_ && IsRoutineRunning(loop_);
}

}  // namespace game

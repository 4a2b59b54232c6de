/*
 * Keeps one shop entry's labels, purchase mark and press animation up to date for the shop and its
 * badge. The count label is written either directly by the shop or frame by frame by the
 * FillCounter routine, whose handle in fill_ lets a new count replace a running one.
 * ShowPurchasable is driven by the badge's checks. The press handler only animates: the purchase
 * comes from a click listener that the shop adds when it creates the entry.
 */
#include "game/economy/BonusButtonShop.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/timing/Tween.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/economy/BonusParameters.h"

namespace game {

void BonusButtonShop::Describe(engine::ClassBuilder<BonusButtonShop>& b) {
  b.Name("BonusButtonShop")
      .Field("preview", &BonusButtonShop::preview)
      .Field("label", &BonusButtonShop::label)
      .Field("description", &BonusButtonShop::description)
      .Field("count", &BonusButtonShop::count)
      .Field("price", &BonusButtonShop::price)
      .Field("notification", &BonusButtonShop::notification)
      .Field("buttonInfo", &BonusButtonShop::buttonInfo)
      .Field("onPrice", &BonusButtonShop::onPrice)
      .Field("offPrice", &BonusButtonShop::offPrice)
      .Method("OnPurchaseButtonClicked", &BonusButtonShop::OnPurchaseButtonClicked);
}

// The settled form has a space after the small x and the filling form has none, so a dump tells
// the two apart.
std::string BonusButtonShop::SettledCount(int quantity) { return "<size=50%>x </size>" + std::to_string(quantity); }

std::string BonusButtonShop::FillingCount(int value) { return "<size=50%>x</size>" + std::to_string(value); }

void BonusButtonShop::SetCount(const std::string& text) {
  if (engine::UiLabel* c = count.Get()) c->SetText(text);
}

void BonusButtonShop::StartCounterFill(const BonusParameters& entry, float duration) {
  // Stopping the old count first keeps two routines from writing the label by turns.
  if (fill_ && IsRoutineRunning(fill_)) StopRoutine(fill_);
  fill_ = StartRoutine(FillCounter(&entry, duration));
}

bool BonusButtonShop::IsFilling() const { return fill_ && IsRoutineRunning(fill_); }

// The catalogue's entries live as long as the game, so the pointer outlives this entry.
engine::Routine BonusButtonShop::FillCounter(const BonusParameters* entry, float duration) {
  float elapsed = 0.f;
  while (true) {
    // Tested as a negated less-than so that a zero, negative or NaN duration settles at once and
    // never reaches the division below.
    if (!(elapsed < duration)) {
      SetCount(SettledCount(entry->quantity));
      co_return;
    }
    elapsed += engine::Time::deltaTime;
    // In double: a quantity near the int maximum has no exact float, and its float would round
    // past the top.
    const double t = engine::Mathf::Clamp01(elapsed / duration);
    // With a duration of 0.5, 0.1 s elapsed and 7 owned, t is 0.2 and 1.4 shows as 1. Once t is
    // clamped to 1 the full quantity shows in the filling form, and the next frame settles it.
    const double value = std::nearbyint(t * static_cast<double>(entry->quantity));
    SetCount(FillingCount(engine::Mathf::ToInt(value)));
    co_await engine::NextFrame{};
  }
}

void BonusButtonShop::ShowPurchasable(bool purchasable) {
  if (engine::SceneObject* mark = notification.Get()) mark->SetActive(purchasable);
  if (engine::UiLabel* p = price.Get()) p->color = purchasable ? onPrice : offPrice;
}

void BonusButtonShop::OnPurchaseButtonClicked() {
  engine::SceneObject* info = buttonInfo.Get();
  if (!info) return;
  // Held as a Ref and asked again at the end, because closing the popup can destroy the entry
  // during the 0.1 s shrink.
  engine::Ref<engine::SceneObject> target(info);
  engine::Tweens::Scale(info->transform, 0.9f, 0.1f).OnComplete([target] {
    if (engine::SceneObject* o = target.Get()) engine::Tweens::Scale(o->transform, 1.f, 0.3f);
  });
}

void BonusButtonShop::DumpState(nlohmann::json& out) const {
  if (const engine::UiLabel* l = label.Get()) out["title"] = l->text;
  if (const engine::UiLabel* c = count.Get()) out["count"] = c->text;
  if (const engine::UiLabel* p = price.Get()) out["price"] = p->text;
  if (const engine::SceneObject* mark = notification.Get()) out["purchasable"] = mark->ActiveSelf();
  out["filling"] = IsFilling();
}

}  // namespace game

/*
 * Keeps two balances: targetCoins, the real one that is saved, and currentCoins, the shown one
 * that counts towards it. A change sets targetCoins first, then restarts the count, then saves, so
 * a count cut short loses no money. OnCreated loads both before OnFirstFrame draws the label, and
 * OnAfterFrame shrinks the label after the pulse of each counted step. The informer panel slides
 * independently of this, with informerSlide_ holding the one slide that may run.
 */
#include "game/economy/Coins.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/storage/SaveData.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiRect.h"
#include "game/economy/CoinDrop.h"

namespace game {

engine::Ref<Coins> Coins::Instance;

namespace {

constexpr float kInformerShownX = -20.f;
// An absolute x for the slides, but OnFirstFrame adds it to the x set in the scene: a panel placed
// at -20 starts at 40.
constexpr float kInformerHiddenX = 60.f;
constexpr float kInformerSlide = 0.5f;

// Balances never wrap: a sum past the int range stops at its end.
int ClampedSum(int a, int64_t b) {
  // Added in 64 bits, where two int-sized values can't overflow: 2147483647 + 5 gives 2147483652,
  // which is then cut back to 2147483647.
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A UI panel is placed by its anchored position (its local position plays no part there), any
// other object by its local position.
engine::Tween SlideInformer(engine::SceneObject& panel, float x) {
  if (engine::UiRect* rect = panel.GetComponent<engine::UiRect>())
    return engine::Tweens::To(
        *rect, [rect] { return rect->anchoredPosition.x; }, [rect](float v) { rect->SetAnchoredX(v); }, x,
        kInformerSlide);
  return engine::Tweens::MoveLocalX(panel.transform, x, kInformerSlide);
}

}  // namespace

void Coins::Describe(engine::ClassBuilder<Coins>& b) {
  b.Name("Coins")
      .Field("coinDrop", &Coins::coinDrop)
      .Field("nowMoneyPopup", &Coins::nowMoneyPopup)
      .Field("coinInformer", &Coins::coinInformer)
      .Field("coinsText", &Coins::coinsText)
      .Field("currentCoins", &Coins::currentCoins)
      .Field("animationDelay", &Coins::animationDelay)
      .Field("scaleMultiplier", &Coins::scaleMultiplier)
      .Field("scaleSpeed", &Coins::scaleSpeed)
      .Method("AddCoins", &Coins::AddCoins)
      .Method("ResetCoins", &Coins::ResetCoins)
      .Method("UpdateCoinsText", &Coins::UpdateCoinsText)
      .Method("ShowCoinInformer", &Coins::ShowCoinInformer)
      .Method("HideCoinInformer", &Coins::HideCoinInformer)
      .Method("NotMoneyPopupClose", &Coins::NotMoneyPopupClose);
}

// Every creation runs before any first frame, so the balance is known before anything shows or
// credits it.
void Coins::OnCreated() {
  Instance = this;
  LoadCoins();
}

void Coins::OnFirstFrame() {
  UpdateCoinsText();
  // The panel starts parked beside where the scene placed it.
  if (engine::SceneObject* panel = coinInformer.Get()) {
    if (engine::UiRect* rect = panel->GetComponent<engine::UiRect>())
      rect->SetAnchoredX(rect->anchoredPosition.x + kInformerHiddenX);
    else {
      engine::Vector3 p = panel->transform.localPosition;
      p.x += kInformerHiddenX;
      panel->transform.SetLocalPosition(p);
    }
  }
}

// The pulse of the last counter step relaxes back to the label's own size.
void Coins::OnAfterFrame() {
  engine::UiLabel* label = coinsText.Get();
  if (!label) return;
  const engine::Vector3& scale = label->GetTransform().localScale;
  if ((scale - engine::Vector3::One()).SqrMagnitude() < 1e-10f) return;
  // Covers deltaTime * scaleSpeed of the remaining distance per frame: at 0.02 s and speed 20 that
  // is 0.4, so 1.3 becomes 1.18. The clamp lets a long frame land on one instead of shooting past
  // it.
  label->GetTransform().SetLocalScale(engine::Vector3::Lerp(
      scale, engine::Vector3::One(), engine::Mathf::Clamp01(engine::Time::deltaTime * scaleSpeed)));
}

void Coins::AddCoins(int amount) {
  targetCoins = ClampedSum(targetCoins, amount);
  AnimateCoinsChange();
  SaveCoins();
}

bool Coins::RemoveCoins(int amount) {
  // Both balances count. With 50 coins, paying 30 saves 20 while the label still shows 29, so
  // asking for 25 next passes the first test and fails the second.
  if (currentCoins < amount || targetCoins < amount) {
    if (engine::SceneObject* popup = nowMoneyPopup.Get()) popup->SetActive(true);
    return false;
  }
  // Widened before negation, because the lowest int has no positive counterpart.
  targetCoins = ClampedSum(targetCoins, -static_cast<int64_t>(amount));
  AnimateCoinsChange();
  SaveCoins();
  return true;
}

void Coins::ResetCoins() {
  targetCoins = 0;
  AnimateCoinsChange();
  SaveCoins();
}

void Coins::UpdateCoinsText() {
  if (engine::UiLabel* label = coinsText.Get()) label->SetText("<sprite index=0>" + std::to_string(currentCoins));
}

void Coins::ShowCoinInformer() {
  engine::SceneObject* panel = coinInformer.Get();
  if (!panel) return;
  // A hide still sliding would deactivate the panel when it completes.
  informerSlide_.Kill();
  panel->SetActive(true);
  informerSlide_ = SlideInformer(*panel, kInformerShownX).WithEase(engine::Ease::OutBack);
}

void Coins::HideCoinInformer() {
  engine::SceneObject* panel = coinInformer.Get();
  if (!panel) return;
  informerSlide_.Kill();
  // The callback holds a Ref, so a panel destroyed during the slide is simply skipped; until the
  // slide completes the panel stays active.
  engine::Ref<engine::SceneObject> target(panel);
  informerSlide_ = SlideInformer(*panel, kInformerHiddenX)
                       .WithEase(engine::Ease::InBack)
                       .OnComplete([target] {
                         if (engine::SceneObject* p = target.Get()) p->SetActive(false);
                       });
}

void Coins::NotMoneyPopupClose() {
  if (engine::SceneObject* popup = nowMoneyPopup.Get()) popup->SetActive(false);
}

void Coins::AnimateCoinsChange() {
  // Two counts at once would both step currentCoins, and a count's direction is fixed at its
  // start, so a changed target needs a fresh one.
  if (countRoutine_ && IsRoutineRunning(countRoutine_)) StopRoutine(countRoutine_);
  countRoutine_ = StartRoutine(CountCoins());
}

// At most ten unit steps to any new value: a larger gap is jumped over first.
engine::Routine Coins::CountCoins() {
  const int64_t gap = static_cast<int64_t>(targetCoins) - currentCoins;
  const int step = gap >= 1 ? 1 : -1;
  if (gap > kMaxSteps || gap < -kMaxSteps) {
    // Leaves exactly ten steps: from 20 to a target of 120, gap 100 and step 1 put the label at
    // 110; from 50 down to 20 it jumps to 30. A gap of ten or less is counted as it is, and a gap
    // of zero skips the loop.
    currentCoins = ClampedSum(targetCoins, -static_cast<int64_t>(kMaxSteps) * step);
    UpdateCoinsText();
  }
  while (currentCoins != targetCoins) {
    if (engine::UiLabel* label = coinsText.Get())
      label->GetTransform().SetLocalScale(engine::Vector3::One() * scaleMultiplier);
    currentCoins += step;
    UpdateCoinsText();
    co_await engine::WaitSeconds(animationDelay);
  }
}

void Coins::SaveCoins() { engine::SaveData::Save(kSaveKey, targetCoins); }

void Coins::LoadCoins() {
  currentCoins = engine::SaveData::Load(kSaveKey, 0);
  if (currentCoins < 0) {
    engine::Log::Warning("Saved coins {0} are negative; using 0", currentCoins);
    currentCoins = 0;
  }
  targetCoins = currentCoins;
}

void Coins::DumpState(nlohmann::json& out) const {
  out["currentCoins"] = currentCoins;
  out["targetCoins"] = targetCoins;
}

}  // namespace game

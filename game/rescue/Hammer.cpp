/*
 * Drives the hammer's strike from field clicks through a ClickTimer that works directly on this
 * component's own fields. A click raises targetTime by timerFillAmount, the fill routine moves
 * currentTime after it, and the callbacks set in the constructor redraw the display or strike. A
 * strike resets both values, so the cycle begins again. The main image follows currentTime, while
 * the preview image and the text follow targetTime and so react at once.
 */
#include "game/rescue/Hammer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/StateAnimator.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/GameController.h"

namespace game {

// The timer holds references to these fields and the callbacks hold this, so the component has to
// stay where it was built; ClickTimer's deleted copy rules out copying it.
Hammer::Hammer() : timer_(*this, maxTime, targetTime, currentTime, timerCoroutine) {
  timer_.onRaised = [this] {
    UpdatePreviewUI();
    UpdateTimerText();
  };
  timer_.onFill = [this] { UpdateTimerImage(); };
  timer_.onFull = [this] { OnTimerComplete(); };
}

void Hammer::Describe(engine::ClassBuilder<Hammer>& b) {
  b.Name("Hammer")
      .Field("maxTime", &Hammer::maxTime)
      .Field("timerImage", &Hammer::timerImage)
      .Field("timerImagePreview", &Hammer::timerImagePreview)
      .Field("timerText", &Hammer::timerText)
      .Field("minTimerFillAmount", &Hammer::minTimerFillAmount)
      .Field("maxTimerFillAmount", &Hammer::maxTimerFillAmount)
      .Field("hammerAnimator", &Hammer::hammerAnimator)
      .Method("IncrementTimer", &Hammer::IncrementTimer)
      .Method("DecrementTimer", &Hammer::DecrementTimer)
      .Method("SetInitialTimerValue", &Hammer::SetInitialTimerValue);
}

// The step size comes first because the remaining-steps text divides by it; clicks are let in
// last, once the timer is at zero.
void Hammer::OnFirstFrame() {
  InitializeDifficultySettings();
  ResetTimer();
  SubscribeToEvents();
}

void Hammer::OnRemoved() {
  if (TileFieldGenerator* f = field_.Get()) f->OnTileClicked.Unsubscribe(this, &Hammer::OnTileClicked);
}

void Hammer::SubscribeToEvents() {
  field_ = TileFieldGenerator::instance;
  if (TileFieldGenerator* f = field_.Get()) f->OnTileClicked.Subscribe(this, &Hammer::OnTileClicked);
}

void Hammer::InitializeDifficultySettings() {
  const GameController* hub = GameController::Instance.Get();
  difficultyManager = hub ? hub->difficultyManager : engine::Ref<DifficultyManager>();
  const DifficultyManager* dm = difficultyManager.Get();
  if (!dm) {
    timerFillAmount = std::max(minTimerFillAmount, 1);
    return;
  }
  const float t = dm->DifficultyFraction();
  const float step = engine::Mathf::Lerp(static_cast<float>(minTimerFillAmount),
                                         static_cast<float>(maxTimerFillAmount), t);
  // With steps from 1 to 10, a fraction of 0.4 gives 4.6, rounded to 5. The floor of 1 keeps a
  // click from adding nothing.
  timerFillAmount = std::max(engine::Mathf::RoundToInt(step), 1);
}

// ---------------------------------------------------------------------------------------------
// The timer

void Hammer::ResetTimer() {
  timer_.Reset();
  UpdateTimerImage();
  UpdatePreviewUI();
  UpdateTimerText();
}

void Hammer::OnTileClicked(int, int, const std::vector<TileCell>&) {
  IncrementTimer();
  hammerAnimator->Play("tick");
}

void Hammer::IncrementTimer() { timer_.Raise(static_cast<float>(timerFillAmount)); }

void Hammer::OnTimerComplete() {
  hammerAnimator->Play("hit");
  // Resetting from inside the fill routine works because the timer cleared its handle before
  // calling this, so Stop has no running routine to end.
  ResetTimer();
}

void Hammer::DecrementTimer() {
  // With a step of 5 and timerStapBack 3, 15 comes off the target: 40 becomes 25. Lower calls no
  // callbacks, so the display is redrawn here.
  const int64_t back = static_cast<int64_t>(timerFillAmount) * GameController::Instance->timerStapBack;
  timer_.Lower(static_cast<float>(back));
  UpdateTimerImage();
  UpdatePreviewUI();
  UpdateTimerText();
}

// ---------------------------------------------------------------------------------------------
// Display

void Hammer::UpdateTimerImage() {
  if (engine::UiImage* image = timerImage.Get()) image->fillAmount = timer_.Fraction(currentTime);
}

void Hammer::UpdatePreviewUI() {
  if (engine::UiImage* image = timerImagePreview.Get()) image->fillAmount = timer_.Fraction(targetTime);
}

void Hammer::UpdateTimerText() {
  engine::UiLabel* label = timerText.Get();
  if (!label) return;
  // Clicks left, rounded up: 100 - 42 at 5 a step is 11.6, shown as 12.
  const int remainingSteps = engine::Mathf::CeilToInt((maxTime - targetTime) / StepForDivision());
  label->SetText(std::to_string(remainingSteps));
  engine::Log::Info("Timer updated: remainingSteps={0}, targetTime={1}, maxTime={2}, timerFillAmount={3}",
                    remainingSteps, targetTime, maxTime, timerFillAmount);
}

void Hammer::SetInitialTimerValue() {
  engine::UiLabel* label = timerText.Get();
  if (!label) return;
  // Counts for an empty timer, such as 100 / 5 = 20, whatever targetTime is.
  const int steps = engine::Mathf::CeilToInt(maxTime / StepForDivision());
  label->SetText(std::to_string(steps));
  engine::Log::Info("Initial timer value set to: {0}", steps);
}

void Hammer::DumpState(nlohmann::json& out) const {
  out["maxTime"] = maxTime;
  out["targetTime"] = targetTime;
  out["currentTime"] = currentTime;
  out["timerFillAmount"] = timerFillAmount;
  out["filling"] = IsFilling();
}

}  // namespace game

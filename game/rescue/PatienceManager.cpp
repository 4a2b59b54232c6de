#include "game/rescue/PatienceManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/StateAnimator.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/field/TileAdder.h"

namespace game {

void PatienceManager::Describe(engine::ClassBuilder<PatienceManager>& b) {
  b.Name("PatienceManager")
      .Field("patienceProgressBar", &PatienceManager::patienceProgressBar)
      .Field("fillDuration", &PatienceManager::fillDuration)
      .Field("Villain_animator", &PatienceManager::Villain_animator)
      .Field("patientsCounter", &PatienceManager::patientsCounter)
      .Field("randomTileAdder", &PatienceManager::randomTileAdder)
      .Field("patienceInfo", &PatienceManager::patienceInfo)
      .Method("InitializePatience", &PatienceManager::InitializePatience)
      .Method("IncreasePatience", &PatienceManager::IncreasePatience)
      .Method("PausePatience", &PatienceManager::PausePatience)
      .Method("ResumePatience", &PatienceManager::ResumePatience)
      .Method("ResetPatience", &PatienceManager::ResetPatience)
      .Method("SetFillDuration", &PatienceManager::SetFillDuration)
      .Method("TogglePause", &PatienceManager::TogglePause);
}

void PatienceManager::InitializePatience(float maxPatienceValue) {
  maxPatience = maxPatienceValue;
  fillDuration = maxPatienceValue;
  currentPatience = 0;
  UpdateDisplay();
}

void PatienceManager::OnFrame() {
  if (isPaused) return;
  // Every restart sets fillDuration to the maximum, so this adds the frame time. A duration of 0
  // fills a positive maximum at once; with a maximum of 0 the step adds nothing and the timer is
  // full on every frame all the same.
  float step = 0.f;
  if (fillDuration != 0.f) step = engine::Time::deltaTime / fillDuration * maxPatience;
  else if (maxPatience > 0.f) step = maxPatience;
  IncreasePatience(std::isfinite(step) ? step : 0.f);
}

void PatienceManager::IncreasePatience(float amount) {
  if (isPaused) return;
  // Kept within 0 .. maximum and finite whatever the caller passes.
  const float next = currentPatience + amount;
  if (!std::isnan(next)) currentPatience = std::max(0.f, std::min(next, maxPatience));
  UpdateDisplay();
  if (currentPatience < maxPatience) return;
  if (OnMaxPatienceReached.Count() > 0) OnMaxPatienceReached.Raise();
  Villain_animator->Play(kActiveState);
  randomTileAdder->ChangeTiles(kSkullType, kSkullsPerAction);
  currentPatience = 0;
  UpdateDisplay();
}

// Popups pause and resume the timer in scenes that show no patience group too.
void PatienceManager::PausePatience() {
  if (pauseCount < std::numeric_limits<int>::max()) ++pauseCount;
  isPaused = true;
  if (engine::SceneObject* info = patienceInfo.Get()) info->SetActive(false);
}

void PatienceManager::ResumePatience() {
  if (pauseCount > 0) --pauseCount;
  if (pauseCount > 0) return;
  isPaused = false;
  if (engine::SceneObject* info = patienceInfo.Get()) info->SetActive(true);
}

void PatienceManager::ResetPatience() {
  currentPatience = 0;
  UpdateDisplay();
}

void PatienceManager::SetPatienceProgressBar(engine::UiImage* image) {
  patienceProgressBar = image;
  UpdateDisplay();
}

// The level flow restarts the timer while it loads a level, so a scene without the HUD counter
// must not stop that load: the counter, like the bar, is skipped when unset.
void PatienceManager::UpdateDisplay() {
  if (engine::UiLabel* counter = patientsCounter.Get()) {
    const float left = std::ceil(maxPatience - currentPatience);
    const bool representable = std::isfinite(left) && std::fabs(left) < 1e15f;
    counter->SetText(std::to_string(representable ? static_cast<long long>(left) : 0LL));
  }
  // An empty maximum shows an empty bar rather than 0 / 0.
  if (engine::UiImage* bar = patienceProgressBar.Get())
    bar->fillAmount = maxPatience > 0.f ? engine::Mathf::Clamp01(currentPatience / maxPatience) : 0.f;
}

void PatienceManager::DumpState(nlohmann::json& out) const {
  out["currentPatience"] = currentPatience;
  out["maxPatience"] = maxPatience;
  out["isPaused"] = isPaused;
  out["pauseCount"] = pauseCount;
}

}  // namespace game

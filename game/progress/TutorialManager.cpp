/*
 * Shows each hint at most once until its save is cleared, on request or after a delay. At start-up
 * the saved flags are read, the hints are hidden and a routine walks the delayed ones; it shows
 * them through ShowTutorial, as does the editor's test. That method is where a hint becomes done,
 * both in isCompleted and in the preference store, so the reset methods have to clear both.
 */
#include "game/progress/TutorialManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/timing/Tween.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiRect.h"

namespace game {

using engine::Log;

void TutorialManager::Describe(engine::ClassBuilder<TutorialManager>& b) {
  b.Name("TutorialManager")
      .Field("tutorialSteps", &TutorialManager::tutorialSteps)
      .Within(0, 64)
      .Method("ShowTutorial", &TutorialManager::ShowTutorial)
      .Method("HideTutorial", &TutorialManager::HideTutorial)
      .Method("ResetTutorialState", &TutorialManager::ResetTutorialState)
      .Method("DeleteAllTutorialSaves", &TutorialManager::DeleteAllTutorialSaves)
      .Method("UpdateStepPositions", &TutorialManager::UpdateStepPositions)
      .Method("RemoveTutorial", &TutorialManager::RemoveTutorial)
      .Method("TestTutorial", &TutorialManager::TestTutorial)
      .Method("UpdatePointerVisibility",
              static_cast<void (TutorialManager::*)(int)>(&TutorialManager::UpdatePointerVisibility))
      .Method("AddNewTutorial", &TutorialManager::AddNewTutorial);
}

TutorialStep* TutorialManager::Find(const std::string& id) {
  for (TutorialStep& step : tutorialSteps)
    if (step.id == id) return &step;
  return nullptr;
}

const TutorialStep* TutorialManager::Find(const std::string& id) const {
  return const_cast<TutorialManager*>(this)->Find(id);
}

// The pointer is good only until the list changes: an append may move the steps, and an erase
// shifts the later ones down.
TutorialStep* TutorialManager::At(int index) {
  if (index < 0 || index >= static_cast<int>(tutorialSteps.size())) return nullptr;
  return &tutorialSteps[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// Start-up

void TutorialManager::OnFirstFrame() {
  // Comes first because the routine skips steps by isCompleted, which content does not set.
  LoadCompletedTutorials();
  HideAllTutorials();
  StartRoutine(ShowDelayedTutorials());
}

void TutorialManager::LoadCompletedTutorials() {
  for (TutorialStep& step : tutorialSteps) {
    const int saved = engine::PreferenceStore::GetInt(kKeyPrefix + step.id, 0);
    // Only 1 is ever written; anything else is damage and reads as not shown.
    if (saved != 0 && saved != 1)
      engine::Log::Warning("Saved hint {0} holds {1}, not 0 or 1; taking it as not shown", kKeyPrefix + step.id, saved);
    step.isCompleted = saved == 1;
  }
}

void TutorialManager::HideAllTutorials() {
  for (const TutorialStep& step : tutorialSteps) step.HideObjects();
}

// One delayed hint after another, each delay counted from the previous one's showing. The list is
// walked by index and each step read when the walk reaches it, so editor tools may change the
// list meanwhile.
engine::Routine TutorialManager::ShowDelayedTutorials() {
  for (size_t i = 0; i < tutorialSteps.size(); ++i) {
    const TutorialStep& step = tutorialSteps[i];
    // Written as a negated test so that a NaN delay is skipped along with zero and negative ones.
    if (step.isCompleted || !(step.delayTime > 0.f)) continue;
    // Copied before the wait, since a change to the list meanwhile could leave the reference
    // dangling.
    const std::string id = step.id;
    // With delays of 2, 0 and 3 seconds the first hint comes at 2 s and the third at 5 s; if the
    // first is already done, the third comes at 3 s.
    co_await engine::WaitSeconds(step.delayTime);
    ShowTutorial(id);
  }
}

// ---------------------------------------------------------------------------------------------
// Showing and hiding

void TutorialManager::ShowTutorial(std::string id) {
  Log::Info("show tutorial - {0}", id);
  TutorialStep* step = Find(id);
  // Also covers a delayed hint that was shown on request or removed during its wait.
  if (!step || step->isCompleted) return;
  if (engine::UiRect* info = step->infoObject.Get()) {
    engine::SceneObject& panel = info->Owner();
    panel.SetActive(true);
    // Zero before the tween, so the panel grows from nothing to full size; OutBack overshoots 1 a
    // little before it settles.
    panel.transform.SetLocalScale(engine::Vector3::Zero());
    engine::Tweens::Scale(panel.transform, 1.f, kPopDuration).WithEase(engine::Ease::OutBack);
    SetAnchordPosition(*info, step->infoAnchoredPosition);
    if (engine::UiLabel* text = step->infoText.Get()) text->SetText(step->tutorialText);
  }
  // Outside the panel's block, so a hint without a panel still gets its pointer and counts as
  // done.
  UpdatePointerVisibility(*step);
  step->isCompleted = true;
  SaveCompletedTutorial(id);
}

void TutorialManager::SetAnchordPosition(engine::UiRect& rect, const engine::Vector2& position) {
  rect.SetAnchors(engine::Vector2(0.5f, 0.5f));
  rect.SetAnchoredPosition(position);
}

void TutorialManager::UpdatePointerVisibility(const TutorialStep& step) {
  engine::UiRect* pointer = step.pointerObject.Get();
  if (!pointer) return;
  // Runs for false too, so a pointer left on is switched off by a step that shows none.
  pointer->Owner().SetActive(step.showPointer);
  if (step.showPointer) SetAnchordPosition(*pointer, step.pointerAnchoredPosition);
}

void TutorialManager::SaveCompletedTutorial(const std::string& id) {
  engine::PreferenceStore::SetInt(kKeyPrefix + id, 1);
  engine::PreferenceStore::Save();
}

void TutorialManager::HideTutorial(std::string id) {
  if (const TutorialStep* step = Find(id)) step->HideObjects();
}

bool TutorialManager::IsTutorialCompleted(const std::string& id) const {
  if (const TutorialStep* step = Find(id)) return step->isCompleted;
  Log::Warning("Tutorial step with id '{0}' not found.", id);
  return false;
}

void TutorialManager::ResetTutorialState(std::string id) {
  TutorialStep* step = Find(id);
  if (!step) return;
  // Both copies must go: a flag left set would block ShowTutorial until the next launch, and a key
  // left in the store would set the flag again then.
  step->isCompleted = false;
  engine::PreferenceStore::DeleteKey(kKeyPrefix + id);
  engine::PreferenceStore::Save();
}

void TutorialManager::DeleteAllTutorialSaves() {
  for (TutorialStep& step : tutorialSteps) {
    engine::PreferenceStore::DeleteKey(kKeyPrefix + step.id);
    step.isCompleted = false;
  }
  engine::PreferenceStore::Save();
  Log::Info("All tutorial saves have been deleted.");
}

// ---------------------------------------------------------------------------------------------
// Editor tools

void TutorialManager::UpdateStepPositions(int index) {
  if (TutorialStep* step = At(index)) step->UpdatePositions();
}

void TutorialManager::RemoveTutorial(int index) {
  if (At(index)) tutorialSteps.erase(tutorialSteps.begin() + index);
}

void TutorialManager::TestTutorial(int index) {
  // Takes the normal path: a finished hint does not show again, and a test marks the hint as done
  // and saves that.
  if (TutorialStep* step = At(index)) ShowTutorial(step->id);
}

void TutorialManager::UpdatePointerVisibility(int index) {
  if (TutorialStep* step = At(index)) UpdatePointerVisibility(*step);
}

void TutorialManager::AddNewTutorial() {
  TutorialStep step;
  // With three steps in the list the new id is NewTutorial_3; its delay stays 0, so it waits for a
  // request.
  step.id = "NewTutorial_" + std::to_string(tutorialSteps.size());
  step.tutorialText = "Enter tutorial text here";
  tutorialSteps.push_back(std::move(step));
}

// ---------------------------------------------------------------------------------------------
// Dump

void TutorialManager::DumpState(nlohmann::json& out) const {
  nlohmann::json shown = nlohmann::json::array();
  nlohmann::json done = nlohmann::json::array();
  for (const TutorialStep& step : tutorialSteps) {
    const engine::UiRect* info = step.infoObject.Get();
    // Needs the panel's parents active too; a hint with only a pointer is not listed here.
    if (info && info->Owner().ActiveInHierarchy()) shown.push_back(step.id);
    if (step.isCompleted) done.push_back(step.id);
  }
  out["onScreen"] = std::move(shown);
  out["done"] = std::move(done);
}

}  // namespace game

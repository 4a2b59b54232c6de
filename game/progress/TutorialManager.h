#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/timing/Routine.h"
#include "game/progress/TutorialStep.h"

namespace engine {
class UiRect;
}

namespace game {

// One-time hints by id ("start", "bonus", "villains"). A hint is done the moment it shows, and
// that is kept in the preference store under "Tutorial_" + id until the saves are cleared. Hints
// with a delay come up by themselves one after another from launch; the others only on request.
// Nothing but a request hides a hint. Every lookup by id takes the first step with that id.
class TutorialManager : public engine::Component {
 public:
  static constexpr const char* kKeyPrefix = "Tutorial_";
  static constexpr float kPopDuration = 0.5f;

  std::vector<TutorialStep> tutorialSteps;

  void ShowTutorial(std::string id);
  void HideTutorial(std::string id);
  // Warns and answers false for an id without a step.
  bool IsTutorialCompleted(const std::string& id) const;
  void ResetTutorialState(std::string id);
  // Hints on screen stay there, and delayed hints wait for the next launch.
  void DeleteAllTutorialSaves();

  // Editor tools; an index outside the list does nothing.
  void UpdateStepPositions(int index);
  void RemoveTutorial(int index);
  void TestTutorial(int index);
  void UpdatePointerVisibility(int index);
  void AddNewTutorial();

  void OnFirstFrame() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<TutorialManager>& b);

 private:
  TutorialStep* Find(const std::string& id);
  const TutorialStep* Find(const std::string& id) const;
  TutorialStep* At(int index);
  void LoadCompletedTutorials();
  void HideAllTutorials();
  engine::Routine ShowDelayedTutorials();
  static void SetAnchordPosition(engine::UiRect& rect, const engine::Vector2& position);
  static void UpdatePointerVisibility(const TutorialStep& step);
  static void SaveCompletedTutorial(const std::string& id);
};

}  // namespace game

#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Event.h"

namespace engine {
class SceneObject;
class StateAnimator;
class UiImage;
class UiLabel;
}  // namespace engine

namespace game {

class TileAdder;

// The villain's patience: fills by one unit a second up to the row's patience; when full the
// villain acts ("active"), three field tiles become skulls and the timer starts again from
// empty. It never wins or loses a level by itself. Runs from the first frame, also with no level.
class PatienceManager : public engine::Component {
 public:
  static constexpr const char* kActiveState = "active";
  static constexpr const char* kSkullType = "skull";
  static constexpr int kSkullsPerAction = 3;

  engine::Ref<engine::UiImage> patienceProgressBar;
  float fillDuration = 10.f;
  engine::Ref<engine::StateAnimator> Villain_animator;
  engine::Ref<engine::UiLabel> patientsCounter;
  engine::Ref<TileAdder> randomTileAdder;
  engine::Ref<engine::SceneObject> patienceInfo;
  float maxPatience = 0;
  float currentPatience = 0;
  bool isPaused = false;
  engine::Event<> OnMaxPatienceReached;
  // The popups open now that hold the timer (the shop, the villains list, the chapter-start
  // cards may be up together): it runs again only when the last of them resumes it.
  int pauseCount = 0;

  // Restarts the timer empty with that maximum; the pause flag is left as it is.
  void InitializePatience(float maxPatienceValue);
  void IncreasePatience(float amount);
  // One more holder; each pause wants its own resume.
  void PausePatience();
  // One holder fewer; the timer runs (and its HUD group shows) once none is left. A resume with
  // none held runs the timer all the same, as one after TogglePause would.
  void ResumePatience();
  void ResetPatience();
  bool IsPatientEnough() const { return maxPatience <= currentPatience; }
  void SetPatienceProgressBar(engine::UiImage* image);
  void SetFillDuration(float duration) { fillDuration = duration; }
  void TogglePause() { isPaused = !isPaused; }
  bool IsPaused() const { return isPaused; }

  void OnFrame() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<PatienceManager>& b);

 private:
  void UpdateDisplay();
};

}  // namespace game

#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"
#include "game/field/TileCell.h"
#include "game/rescue/ClickTimer.h"

namespace engine {
class StateAnimator;
class UiImage;
class UiLabel;
}  // namespace engine

namespace game {

class DifficultyManager;
class TileFieldGenerator;

// A hammer over the hammer room, with a click-filled timer: every field click raises the target
// by one step (bigger at higher difficulty), the current value eases after it, and once the
// current value rounded up reaches the capacity the hammer strikes ("hit") and starts over.
// A time back lowers the target by `timerStapBack` steps.
class Hammer : public engine::Component {
 public:
  Hammer();

  float maxTime = 100.f;
  engine::Ref<engine::UiImage> timerImage;
  engine::Ref<engine::UiImage> timerImagePreview;
  engine::Ref<engine::UiLabel> timerText;
  int minTimerFillAmount = 1;
  int maxTimerFillAmount = 10;
  engine::Ref<engine::StateAnimator> hammerAnimator;
  float currentTime = 0.f;
  float targetTime = 0.f;
  engine::RoutineHandle timerCoroutine;
  int timerFillAmount = 0;
  engine::Ref<DifficultyManager> difficultyManager;

  // A field click: one step and the "tick" clip.
  void OnTileClicked(int x, int y, const std::vector<TileCell>& cells);
  // One step, without the clip.
  void IncrementTimer();
  // The time back: the target lowered by timerStapBack steps, the current value not above it.
  void DecrementTimer();
  void SetInitialTimerValue();
  bool IsFilling() const { return timer_.IsFilling(); }

  void OnFirstFrame() override;
  void OnRemoved() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<Hammer>& b);

 private:
  void InitializeDifficultySettings();
  void ResetTimer();
  void SubscribeToEvents();
  void OnTimerComplete();
  void UpdateTimerImage();
  void UpdatePreviewUI();
  void UpdateTimerText();
  // The step as a divisor: never below 1, also before the first frame.
  float StepForDivision() const { return static_cast<float>(timerFillAmount > 0 ? timerFillAmount : 1); }

  engine::Ref<TileFieldGenerator> field_;
  ClickTimer timer_;
};

}  // namespace game

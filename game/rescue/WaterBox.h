#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/timing/Routine.h"
#include "game/field/TileCell.h"
#include "game/rescue/ClickTimer.h"

namespace engine {
class Material;
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace game {

class DifficultyManager;
class Stickman;
class TileFieldGenerator;

// A water box holding figures: every field click raises its water by a step (a fraction that grows
// with the difficulty) on the rooms' click-filled timer. Full, the water turns to blood, its figures
// die (one death counted for the box) and it sinks; it sinks as well once its first figure is gone
// any other way (saved, or killed by a skull tile).
class WaterBox : public engine::Component {
 public:
  static constexpr float kSinkDepth = 3.f;
  static constexpr float kSinkSeconds = 0.5f;
  static constexpr int kMaxFigures = 16;

  WaterBox();

  float maxTimerDuration = 100.f;
  engine::Ref<engine::SceneObject> objectToScale;  // the water body; its local y-scale is the level
  std::vector<engine::Ref<Stickman>> stickman;     // the first reports the death and sinks the box
  engine::Material* waterBlood = nullptr;
  engine::Ref<engine::MeshRenderer> waterMesh;
  float currentTime = 0.f;
  float delayBeforeMoving = 1.f;
  float targetTimerValue = 0.f;
  engine::RoutineHandle timerCoroutine;
  engine::Ref<DifficultyManager> difficultyManager;
  engine::Vector2 waterFillRange{0.1f, 0.5f};  // step at the easiest and at the hardest difficulty
  float waterFillAmount = 0.f;

  void OnTileClicked(int x, int y, const std::vector<TileCell>& cells);
  // The time back: the water lowered by timerStapBack steps.
  void DecreaseTimer();
  // Each figure's removal: the figure goes, the box keeps its (now missing) reference.
  void DestroyStickman(engine::SceneObject& obj);
  bool IsSinking() const { return sinking_; }

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemoved() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<WaterBox>& b);

 private:
  void SetDifficultyBasedWaterFill();
  void UpdateObjectScale();
  void CompleteWaterBox();
  void StartSinking();
  engine::Routine MoveDownAndDestroy();

  engine::Ref<TileFieldGenerator> field_;
  ClickTimer timer_;
  bool sinking_ = false;
};

}  // namespace game

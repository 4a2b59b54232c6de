#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"
#include "game/field/TileCell.h"

namespace engine {
class Material;
class MeshRenderer;
class SceneObject;
class StateAnimator;
}  // namespace engine

namespace game {

class DifficultyManager;
class Stickman;
class TileFieldGenerator;

// An electric chair holding one figure: every field click charges its wire by one click; at the
// required number (fewer at higher difficulty) the figure is electrocuted for 1 s, dies, and the
// chair sinks. A chair whose figure is gone any other way sinks as well. The wire's glow is the
// charge, drawn through its own copy of the wire's second material.
class Chair : public engine::Component {
 public:
  static constexpr const char* kCropProperty = "_CropAmount";
  static constexpr float kShockSeconds = 1.f;
  static constexpr float kSinkDepth = 4.f;
  static constexpr float kSinkSeconds = 0.5f;
  static constexpr float kPopInScale = 0.2f;
  static constexpr float kPopInSeconds = 0.5f;
  static constexpr int kMaxClicks = 10000;

  int maxClicks = 10;  // at the easiest difficulty
  int minClicks = 3;   // at the hardest
  engine::Material* eleStickman = nullptr;
  engine::Ref<engine::MeshRenderer> stickmanMeshRenderer;
  engine::Ref<engine::StateAnimator> animator;
  engine::Ref<engine::SceneObject> electricity;
  float delayBeforeMoving = 1.f;
  int currentClicks = 0;
  int requiredClicks = 0;
  engine::Ref<DifficultyManager> difficultyManager;
  engine::Ref<Stickman> stickman;  // no removal callback: the chair destroys it after the kill
  bool killStickman = false;       // the kill has started
  engine::Ref<engine::SceneObject> scaleObject;
  engine::Ref<engine::MeshRenderer> wireMeshRenderer;
  engine::Material* instancedShaderMaterial = nullptr;  // the wire renderer's own copy; it owns it

  void OnTileClicked(int x, int y, const std::vector<TileCell>& cells);
  void IncrementClicks();
  // The time back: timerStapBack clicks off the charge; a kill that started goes on.
  void DecreaseTimer();
  bool IsSinking() const { return sinking_; }

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemoved() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<Chair>& b);

 private:
  void InitializeDifficultySettings();
  void UpdateShaderCropAmount();
  void CheckKillCondition();
  void SwitchMaterial();
  engine::Routine KillStickmanSequence();
  void StartSinking();
  engine::Routine MoveDownAndDestroy();

  engine::Ref<TileFieldGenerator> field_;
  bool sinking_ = false;
};

}  // namespace game

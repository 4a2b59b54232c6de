#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"

namespace engine {
class Scene;
class Transform;
class UiButton;
}  // namespace engine

namespace game {

// Rests every button of the bonus row for `cooldownDuration` after any of them is clicked, which
// also keeps a button from being paid twice while it shrinks away. Picks buttons up as they come
// and go by watching the row's child count. While held (the level is decided), every button of
// the row stays non-interactable whatever the cooldown does.
class BonusButtonCooldownManager : public engine::Component {
 public:
  float cooldownDuration = 1.f;
  engine::Ref<engine::Transform> buttonContainer;
  std::vector<engine::Ref<engine::UiButton>> managedButtons;  // as found at the last scan
  bool isCooldownActive = false;
  int lastChildCount = 0;

  void ResetCooldown();
  void SetHeld(bool held);
  bool IsHeld() const { return held_; }

  // The cooldown manager of the scene that watches this row, if any.
  static BonusButtonCooldownManager* FindFor(const engine::Scene& scene, const engine::Transform& row);

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDeactivated() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<BonusButtonCooldownManager>& b);

 private:
  void RegisterAllButtons();
  void RegisterButton(engine::UiButton& button);
  void StartCooldown();
  engine::Routine CooldownRoutine();
  void EndCooldown();
  void SetButtonsInteractable(bool interactable);
  void ApplyHold(engine::UiButton& button) const;

  bool idle_ = false;  // no container on the first frame: does nothing for good
  bool held_ = false;
  engine::RoutineHandle cooldown_;
  // Buttons that carry this manager's click listener, so that a rescan adds none twice.
  std::vector<engine::Ref<engine::UiButton>> listened_;
  // The buttons a scan finds; keeps its room from one scan to the next.
  std::vector<engine::UiButton*> found_;
};

}  // namespace game

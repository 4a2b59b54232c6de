#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/field/TileCell.h"

namespace game {

class TileFieldGenerator;
class TimerAnimation;

// The scene's one link between field taps and the timer displays of the current level template:
// every tap plays "Forward" on each registered TimerAnimation, and the rooms that turn their
// timers back call TimerBackAnimations.
class TimerLinkManager : public engine::Component {
 public:
  // Registration order, each at most once.
  std::vector<engine::Ref<TimerAnimation>> timerAnimations;

  void RegisterTimerLink(TimerAnimation* t);
  void UnregisterTimerLink(TimerAnimation* t);
  void TimerForwardAnimations(int x, int z, const std::vector<TileCell>& cells);
  void TimerBackAnimations();

  void OnFirstFrame() override;
  // Once disabled it stays off the field's taps for the rest of the run.
  void OnDeactivated() override;
  void OnRemoved() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<TimerLinkManager>& b);

 private:
  void Unsubscribe();
  engine::Ref<TileFieldGenerator> subscribedField_;
};

}  // namespace game

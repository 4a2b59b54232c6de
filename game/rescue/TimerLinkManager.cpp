/*
 * Passes one signal on to a list of timer displays: a tap on the field moves each registered
 * display forward, and TimerBackAnimations moves each one back. The field found on the first frame
 * is kept in a reference, so shutting down releases the same field that was subscribed to.
 * Displays are held as references that can go missing, so both walks resolve each one again just
 * before using it.
 */
#include "game/rescue/TimerLinkManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/GameController.h"
#include "game/rescue/TimerAnimation.h"

namespace game {

void TimerLinkManager::Describe(engine::ClassBuilder<TimerLinkManager>& b) {
  b.Name("TimerLinkManager")
      .Method("TimerBackAnimations", &TimerLinkManager::TimerBackAnimations);
}

void TimerLinkManager::OnFirstFrame() {
  // GameController::Instance and its field must both exist by the first frame, as they are used
  // here without a check.
  subscribedField_ = GameController::Instance->tileFieldGenerator;
  subscribedField_->OnTileClicked.Subscribe(this, &TimerLinkManager::TimerForwardAnimations);
}

void TimerLinkManager::OnDeactivated() { Unsubscribe(); }

void TimerLinkManager::OnRemoved() { Unsubscribe(); }

// Reached from deactivation and from removal; the reset at the end makes a second call find no
// field and do nothing.
void TimerLinkManager::Unsubscribe() {
  if (TileFieldGenerator* field = subscribedField_.Get())
    field->OnTileClicked.Unsubscribe(this, &TimerLinkManager::TimerForwardAnimations);
  subscribedField_.Reset();
}

void TimerLinkManager::RegisterTimerLink(TimerAnimation* t) {
  if (!t) return;
  // A display listed twice would be moved two steps by one tap.
  if (std::find(timerAnimations.begin(), timerAnimations.end(), t) != timerAnimations.end()) return;
  timerAnimations.emplace_back(t);
}

void TimerLinkManager::UnregisterTimerLink(TimerAnimation* t) {
  // By identity: the animation is being destroyed, so its handle may already read as missing.
  auto it = std::find_if(timerAnimations.begin(), timerAnimations.end(),
                         [t](const engine::Ref<TimerAnimation>& r) { return r.Identity() == t; });
  if (it != timerAnimations.end()) timerAnimations.erase(it);
}

// A copy, so that an animation registering or leaving meanwhile does not disturb the walk.
void TimerLinkManager::TimerForwardAnimations(int, int, const std::vector<TileCell>&) {
  const std::vector<engine::Ref<TimerAnimation>> animations = timerAnimations;
  for (const engine::Ref<TimerAnimation>& a : animations)
    if (TimerAnimation* t = a.Get()) t->TimerForward();
}

void TimerLinkManager::TimerBackAnimations() {
  const std::vector<engine::Ref<TimerAnimation>> animations = timerAnimations;
  for (const engine::Ref<TimerAnimation>& a : animations)
    if (TimerAnimation* t = a.Get()) t->TimerBack();
}

void TimerLinkManager::DumpState(nlohmann::json& out) const {
  out["timerAnimations"] = timerAnimations.size();
}

}  // namespace game

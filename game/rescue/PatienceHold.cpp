/*
 * Keeps one pause of the patience timer per holder: Take pauses and remembers the manager, and
 * Release resumes that same manager if it still exists.
 */
#include "game/rescue/PatienceHold.h"

#include "game/progress/GameController.h"
#include "game/rescue/PatienceManager.h"

namespace game {

void PatienceHold::Take() {
  if (held_) return;
  PatienceManager& patience = *GameController::Instance->patienceManager;
  patience.PausePatience();
  patience_ = &patience;
  held_ = true;
}

void PatienceHold::Release() {
  if (!held_) return;
  held_ = false;
  if (PatienceManager* patience = patience_.Get()) patience->ResumePatience();
  patience_.Reset();
}

}  // namespace game

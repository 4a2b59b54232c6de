#include "game/rescue/PatienceManager.h"

namespace game {

void PatienceManager::Describe(engine::ClassBuilder<PatienceManager>& b) {
  b.Name("PatienceManager")
      .Method("PausePatience", &PatienceManager::PausePatience)
      .Method("ResumePatience", &PatienceManager::ResumePatience);
}

// Until patience lands, the timer only records its restart.
void PatienceManager::InitializePatience(float seconds) {
  maxPatience = seconds;
  currentPatience = 0;
}

void PatienceManager::PausePatience() { isPaused = true; }
void PatienceManager::ResumePatience() { isPaused = false; }

}  // namespace game

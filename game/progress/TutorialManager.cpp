#include "game/progress/TutorialManager.h"

namespace game {

void TutorialManager::Describe(engine::ClassBuilder<TutorialManager>& b) { b.Name("TutorialManager"); }

// Until the hints land, no hint has a saved key to delete.
void TutorialManager::DeleteAllTutorialSaves() {}

// Until the hints land, no hint is on screen.
void TutorialManager::HideTutorial(std::string) {}

}  // namespace game

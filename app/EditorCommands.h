#pragma once
#include <string>

namespace engine {
class Scene;
}

namespace app {

// The editor's context-menu commands ("Load Next Level", "Clear All Saves", ...): a registered
// argument-free method of that name on any component of the scene. False when none offers it.
bool RunEditorCommand(engine::Scene& scene, const std::string& label);

// The developer keys: F1..F6 run the six level-flow commands, in the window and headless alike.
struct DeveloperKey {
  const char* key;
  const char* command;
};
inline constexpr DeveloperKey kDeveloperKeys[] = {
    {"F1", "Load Next Level"},   {"F2", "Load Previous Level"},   {"F3", "Restart Current Level"},
    {"F4", "Load Next Chapter"}, {"F5", "Load Previous Chapter"}, {"F6", "Clear All Saves"},
};

// Runs the command of every developer key pressed in the frame just run. Called between frames,
// as a command from the editor's menu would run.
void RunDeveloperKeys(engine::Scene& scene);

}  // namespace app

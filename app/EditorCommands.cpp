/*
 * Finds a command by its text name among the scene's components and runs the first match; the
 * developer keys use the same lookup.
 */
#include "app/EditorCommands.h"

#include "engine/core/Dispatch.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"

namespace app {

bool RunEditorCommand(engine::Scene& scene, const std::string& label) {
  for (engine::Component* c : scene.FindObjectsByType<engine::Component>(true)) {
    const engine::MethodInfo* m = c->Class().FindMethod(label);
    // A method of that name that takes an argument is passed over, and the search goes on.
    if (m && m->arg == engine::MethodArgKind::None) {
      engine::Guarded(c, label.c_str(), [&] { m->invoke(c, engine::MethodArg{}); });
      return true;
    }
  }
  return false;
}

void RunDeveloperKeys(engine::Scene& scene) {
  for (const DeveloperKey& k : kDeveloperKeys)
    if (engine::Input::KeyPressed(k.key)) RunEditorCommand(scene, k.command);
}

}  // namespace app

#include "game/progress/Billboard.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace game {

void Billboard::Describe(engine::ClassBuilder<Billboard>& b) { b.Name("Billboard"); }

void Billboard::OnFirstFrame() { cam = engine::Camera::MainOf(GetScene()); }

void Billboard::OnAfterFrame() {
  // Without a main camera (none in the scene, or it was removed) there is no viewer to face.
  const engine::Camera* camera = cam.Get();
  if (!camera) return;
  const engine::Transform& view = camera->GetTransform();
  engine::Transform& self = GetTransform();
  self.LookAt(self.Position() + view.Forward(), view.Up());
}

}  // namespace game

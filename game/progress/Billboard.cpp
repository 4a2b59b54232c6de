#include "game/progress/Billboard.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace game {

void Billboard::Describe(engine::ClassBuilder<Billboard>& b) { b.Name("Billboard"); }

void Billboard::OnFirstFrame() { cam = engine::Camera::MainOf(GetScene()); }

void Billboard::OnAfterFrame() {
  // A missing camera is a content fault: the scene must have one marked as main.
  const engine::Transform& view = cam->GetTransform();
  engine::Transform& self = GetTransform();
  self.LookAt(self.Position() + view.Forward(), view.Up());
}

}  // namespace game

/*
 * Moves a figure in a straight line at constant speed to a point fixed on its first frame, then
 * destroys it.
 */
#include "game/rescue/StickmanRun.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace game {

void StickmanRun::Describe(engine::ClassBuilder<StickmanRun>& b) {
  b.Name("StickmanRun").Field("speed", &StickmanRun::speed);
}

void StickmanRun::OnFirstFrame() { targetPosition = engine::Vector3(GetTransform().Position().x, 0.f, kFarZ); }

void StickmanRun::OnFrame() {
  engine::Transform& t = GetTransform();
  // MoveTowards stops at the target without passing it, so this test succeeds on the frame after
  // arrival.
  if ((t.Position() - targetPosition).SqrMagnitude() < 1e-10f) {
    GetScene()->Destroy(Owner());
    return;
  }
  t.SetPosition(engine::Vector3::MoveTowards(t.Position(), targetPosition, speed * engine::Time::deltaTime));
}

}  // namespace game

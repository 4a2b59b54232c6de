/*
 * Moves a visual after its tile in two stages: a restart clears `moveOn` and checks the gap, and a
 * gap of at least `positionThreshold` starts a timed wait whose end sets `moveOn` again. From then
 * on OnFrame closes the gap frame by frame and clears the flag on arrival. Type changes run beside
 * this in a separate routine that touches rotation and mesh, not position.
 */
#include "game/field/TileItemVisual.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/progress/GameController.h"

namespace game {

void TileItemVisual::Describe(engine::ClassBuilder<TileItemVisual>& b) {
  b.Name("TileItemVisual")
      .Field("meshFilter", &TileItemVisual::meshFilter)
      .Field("targetTile", &TileItemVisual::targetTile)
      .Method("Restart", &TileItemVisual::Restart);
}

void TileItemVisual::OnFirstFrame() {
  GetTransform().SetParent(&GameController::Instance->tilesVisualContainer->transform, true);
  if (const engine::Transform* target = targetTile.Get()) CheckPosition(target->Position());
}

void TileItemVisual::OnDeactivated() { waitFrame_ = -1; }

bool TileItemVisual::WaitStartedThisFrame() const {
  // The delay is compared as well, so a restart after `moveDelay` changed within the frame gets a
  // wait of its own.
  return waitFrame_ == engine::Time::frameCount && waitDelay_ == moveDelay;
}

bool TileItemVisual::HoldForRestart() {
  moveOn = false;
  return !WaitStartedThisFrame() && targetTile.Get();
}

void TileItemVisual::Restart() {
  if (HoldForRestart()) CheckPosition(targetTile.Get()->Position());
}

void TileItemVisual::RestartTowards(const engine::Vector3& targetPosition, float placedAway) {
  if (!HoldForRestart()) return;
  if (ClearlyAway(targetPosition, placedAway))
    StartWait();
  else
    CheckPosition(targetPosition);
}

// Placing the visual rounds its position by far less than the margin, as long as everything is
// finite and its parents neither shrink nor blow it up beyond measure; anything else is measured.
bool TileItemVisual::ClearlyAway(const engine::Vector3& targetPosition, float placedAway) const {
  constexpr float kMargin = 1e-3f;
  const float reach = std::max({std::fabs(targetPosition.x), std::fabs(targetPosition.y),
                                std::fabs(targetPosition.z)}) + placedAway;
  // With `placedAway` 10, threshold 0.01 and a largest coordinate of 100, reach is 110 and 9.99
  // beats a margin of 0.111, so nothing is measured. The negated comparison also sends a NaN
  // threshold to the measured path.
  if (!std::isfinite(reach) || !(placedAway - positionThreshold > kMargin * (1.f + reach))) return false;
  const engine::Transform* parent = GetTransform().Parent();
  if (!parent) return true;
  const engine::Vector3 s = parent->LossyScale();
  auto sane = [](float v) { return std::fabs(v) >= 1e-2f && std::fabs(v) <= 1e2f; };
  return sane(s.x) && sane(s.y) && sane(s.z);
}

void TileItemVisual::CheckPosition(const engine::Vector3& targetPosition) {
  if (engine::Vector3::Distance(GetTransform().Position(), targetPosition) >= positionThreshold) StartWait();
}

void TileItemVisual::StartWait() {
  // Recorded only when the routine did start; otherwise a second restart in this frame would be
  // skipped with no wait pending.
  if (StartRoutine(WaitThenMove())) {
    waitFrame_ = engine::Time::frameCount;
    waitDelay_ = moveDelay;
  }
}

// Earlier waits are not cancelled: each one switches following on when it ends.
engine::Routine TileItemVisual::WaitThenMove() {
  co_await engine::WaitSeconds(moveDelay);
  moveOn = true;
}

void TileItemVisual::OnFrame() {
  if (!moveOn) return;
  engine::Transform* target = targetTile.Get();
  if (!target) return;
  // At speed 10 a frame of 0.02 s covers a fifth of the remaining gap; the clamp keeps frames
  // longer than 0.1 s from overshooting.
  const float f = engine::Mathf::Clamp01(engine::Time::deltaTime * moveSpeed);
  engine::Transform& t = GetTransform();
  const engine::Vector3 here = t.Position();
  const engine::Vector3 goal = target->Position();
  // Across the column at once, along it and in height with a lag.
  const engine::Vector3 next(goal.x, engine::Mathf::Lerp(here.y, goal.y, f), engine::Mathf::Lerp(here.z, goal.z, f));
  t.SetPosition(next);
  // x already matches, so only y and z decide. Once this is cleared, a tile that moves again is
  // not followed until another wait ends.
  if (engine::Vector3::Distance(next, goal) < positionThreshold) moveOn = false;
}

void TileItemVisual::UpdateVisual(engine::Mesh* newMesh, const std::string&) { StartRoutine(Spin(newMesh)); }

engine::Routine TileItemVisual::Spin(engine::Mesh* newMesh) {
  float elapsed = 0.f;
  bool swapped = false;
  while (elapsed < kSpinDuration) {
    GetTransform().SetRotation(engine::Quaternion::AngleAxis(elapsed / kSpinDuration * 360.f, engine::Vector3::Forward()));
    if (!swapped && elapsed >= kSpinDuration / 2.f) {
      if (engine::MeshRenderer* renderer = meshFilter.Get(); renderer && newMesh) renderer->mesh = newMesh;
      swapped = true;
    }
    elapsed += engine::Time::deltaTime;
    co_await engine::NextFrame();
  }
  // The last angle set in the loop is short of a full turn, so the rest pose is set outright.
  GetTransform().SetRotation(engine::Quaternion::Identity());
}

}  // namespace game

/*
 * Works out once, on the first frame, the z past which a figure's look is hidden, then compares
 * the figure's position with it until the switch is made.
 */
#include "game/rescue/RunnerVanish.h"

#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace game {

void RunnerVanish::Describe(engine::ClassBuilder<RunnerVanish>& b) {
  b.Name("RunnerVanish").Field("margin", &RunnerVanish::margin).Field("probeHeight", &RunnerVanish::probeHeight);
}

void RunnerVanish::OnFirstFrame() {
  const engine::PhysicsWorld* world = engine::PhysicsWorld::Find(GetScene());
  if (!world) return;
  const engine::Vector3 from = GetTransform().Position() + engine::Vector3(0.f, probeHeight, 0.f);
  // Nearest first: the last solid ahead is the back wall, nearer ones the room's furniture.
  const std::vector<engine::RayHit> hits = world->RaycastAll(from, engine::Vector3(0.f, 0.f, 1.f), false);
  if (hits.empty() || !std::isfinite(hits.back().point.z)) return;
  hasWall_ = true;
  // With the last hit at z = 9 and a margin of 0.5, the look goes once z exceeds 9.5.
  vanishZ_ = hits.back().point.z + margin;
}

void RunnerVanish::OnFrame() {
  if (!hasWall_ || hidden_ || GetTransform().Position().z <= vanishZ_) return;
  hidden_ = true;
  // Only the children are deactivated; the figure's own object stays active, so its movement goes
  // on.
  for (engine::Transform* child : GetTransform().Children()) child->Owner().SetActive(false);
}

}  // namespace game

/*
 * Carries one tile copy through a flight or a fall, each a routine that ends in ReturnToPool.
 * Initialize comes first, setting the owner pool, type and mesh and dropping the last target. A
 * flight pops up, tracks its target and then acts on it by tag: it kills and destroys a human or
 * adds one key to a lock.
 */
#include "game/field/FlyTile.h"

#include <nlohmann/json.hpp>

#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/timing/Tween.h"
#include "engine/timing/WaitForTween.h"
#include "game/field/FlyTilePool.h"
#include "game/field/Lock.h"
#include "game/field/TileConfig.h"
#include "game/rescue/Stickman.h"

namespace game {

void FlyTile::Describe(engine::ClassBuilder<FlyTile>& b) {
  b.Name("FlyTile").Field("meshFilter", &FlyTile::meshFilter);
}

void FlyTile::Initialize(FlyTilePool* pool, const std::string& tileType, TileConfig* config) {
  Initialize(pool, tileType, config, config ? config->GetMeshForTileType(tileType) : nullptr);
}

void FlyTile::Initialize(FlyTilePool* pool, const std::string& tileType, TileConfig* config, engine::Mesh* mesh) {
  flyTilePool = pool;
  tileConfig = config;
  tileType_ = tileType;
  // A reused tile may still hold its last target, which the pool's DumpState would report for a
  // tile that only falls.
  targetObject.Reset();
  if (!tileConfig) return;
  if (engine::MeshRenderer* renderer = meshFilter.Get()) renderer->mesh = mesh;
}

void FlyTile::FlyToTarget(engine::SceneObject* target, engine::Transform& parentTransform) {
  if (!target) {
    ReturnToPool();
    return;
  }
  targetObject = target;
  inFlight_ = true;
  StartRoutine(Flight(&target->transform, &parentTransform));
}

void FlyTile::FallDown() {
  if (!Owner().ActiveSelf()) Owner().SetActive(true);
  inFlight_ = true;
  StartRoutine(Fall());
}

void FlyTile::ReturnToPool() {
  inFlight_ = false;
  if (returnAction) {
    // Run from a copy, so the action may replace or clear returnAction without destroying the
    // function being called.
    const std::function<void(FlyTile&)> action = returnAction;
    action(*this);
    return;
  }
  if (FlyTilePool* pool = flyTilePool.Get())
    pool->ReturnFlyTile(this);
  else
    GetScene()->Destroy(Owner());
}

engine::Routine FlyTile::Flight(engine::Ref<engine::Transform> target, engine::Ref<engine::Transform> parentTransform) {
  engine::Transform& t = GetTransform();
  // Also the fallback if the target is gone before tracking starts. The result is used as a local
  // position, so the tile must be a child of parentTransform.
  engine::Vector3 targetPoint = parentTransform->InverseTransformPoint(target->Position());

  // Pop up and a little forward.
  co_await engine::WaitForTween(
      engine::Tweens::MoveLocal(t, t.localPosition + engine::Vector3(0.f, 5.f, 0.5f), kPopDuration)
          .WithEase(engine::Ease::Linear));

  // Track the target, following it when it moves.
  const engine::Vector3 start = t.localPosition;
  float elapsed = 0.f;
  while (elapsed < kTrackDuration) {
    if (engine::Transform* tt = target.Get()) targetPoint = parentTransform->InverseTransformPoint(tt->Position());
    // With frames of 0.2 s the fractions are 0, 0.29, 0.57 and 0.86, then elapsed reaches 0.8 and
    // the loop ends; the assignment after it closes the remaining distance.
    t.SetLocalPosition(engine::Vector3::Lerp(start, targetPoint, engine::Mathf::Clamp01(elapsed / kTrackDuration)));
    elapsed += engine::Time::deltaTime;
    co_await engine::NextFrame();
  }

  t.SetLocalPosition(targetPoint);
  // A target destroyed during the flight gets nothing, and one tagged WaterBox is reached without
  // effect.
  if (engine::SceneObject* reached = targetObject.Get()) {
    if (reached->tag == "Stickman") {
      if (Stickman* human = reached->GetComponent<Stickman>()) human->KillStickman(true);
      reached->GetScene()->Destroy(*reached);
    } else if (reached->tag != "WaterBox") {
      if (Lock* lock = reached->GetComponent<Lock>()) lock->AddKeys(1);
    }
  }
  ReturnToPool();
}

engine::Routine FlyTile::Fall() {
  engine::Transform& t = GetTransform();
  const engine::Vector3 start = t.Position();
  const engine::Vector3 end = start + engine::Vector3(0.f, -2.f, 0.f);
  float elapsed = 0.f;
  while (elapsed < kFallDuration) {
    // World space, so the drop is straight down whatever the parent's rotation; the last step may
    // stop short, as the tile is handed back next.
    t.SetPosition(engine::Vector3::Lerp(start, end, engine::Mathf::Clamp01(elapsed / kFallDuration)));
    elapsed += engine::Time::deltaTime;
    co_await engine::NextFrame();
  }
  ReturnToPool();
}

void FlyTile::DumpState(nlohmann::json& out) const {
  out["tileType"] = tileType_;
  out["inFlight"] = inFlight_;
}

}  // namespace game

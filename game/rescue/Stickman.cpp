/*
 * Runs one figure from its pop-in to its single kill or save. A saw contact or an outside caller
 * ends the waiting state; the figure then spawns its effects at the top of the scene, tells
 * HumanManager if asked to, and hands its object to the room's removal callback.
 */
#include "game/rescue/Stickman.h"

#include <nlohmann/json.hpp>

#include "engine/anim/StateAnimator.h"
#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/timing/Tween.h"
#include "game/rescue/HumanManager.h"

namespace game {

namespace {

constexpr float kPopInScale = 0.2f;
constexpr float kPopInDuration = 0.5f;

// At the top level of the scene, so that it outlives the level template.
void SpawnAtTop(engine::Template* source, const engine::Vector3& position) {
  if (source) engine::Spawn(*source, position, engine::Quaternion::Identity());
}

const char* StateName(Stickman::State s) {
  switch (s) {
    case Stickman::State::Killed:
      return "killed";
    case Stickman::State::Saved:
      return "saved";
    default:
      return "waiting";
  }
}

}  // namespace

void Stickman::Describe(engine::ClassBuilder<Stickman>& b) {
  b.Name("Stickman")
      .Field("sticknanRun", &Stickman::sticknanRun)
      .Field("bloodParticles", &Stickman::bloodParticles)
      .Field("bloodFloor", &Stickman::bloodFloor)
      .Field("animator", &Stickman::animator)
      .Field("face", &Stickman::face)
      .Field("faces", &Stickman::faces)
      .Method("KillStickman", &Stickman::KillStickman)
      .Method("SaveStickman", &Stickman::SaveStickman);
}

void Stickman::OnFirstFrame() {
  // An empty list keeps the material that the template gave the face.
  if (!faces.empty()) {
    const int i = engine::Random::Range(0, static_cast<int>(faces.size()));
    face->SetSharedMaterial(faces[static_cast<size_t>(i)]);
  }
  // The tween is given only its end value, so the small starting size has to be set first. The
  // figure grows from 0.2 to full size in half a second, with OutBack passing 1 slightly before
  // settling.
  GetTransform().SetLocalScale(engine::Vector3::One() * kPopInScale);
  engine::Tweens::Scale(GetTransform(), 1.f, kPopInDuration).WithEase(engine::Ease::OutBack);
}

void Stickman::OnTriggerContact(engine::Collider& other) {
  if (other.Owner().name == kSawName) KillStickman(true);
}

void Stickman::KillStickman(bool sendInfo) {
  if (state_ != State::Waiting) return;
  // Changed before anything is spawned or reported, so a call that comes back from the counters or
  // the callback finds the figure no longer waiting.
  state_ = State::Killed;
  const engine::Vector3 where = GetTransform().Position();
  SpawnAtTop(bloodParticles, where);
  SpawnAtTop(bloodFloor, where);
  if (sendInfo) HumanManager::Instance->KillHuman();
  // Without a room the figure stays; callers that want it gone destroy it themselves.
  if (removeObjectAction) removeObjectAction(Owner());
}

void Stickman::SaveStickman(bool sendInfo) {
  if (state_ != State::Waiting) return;
  state_ = State::Saved;
  SpawnAtTop(sticknanRun, GetTransform().Position());
  // A winning save has already started the next level when the figure is handed on.
  if (sendInfo) HumanManager::Instance->SaveHuman();
  // Unlike a killed figure, a saved one does not stay behind without a room: it destroys itself.
  if (removeObjectAction)
    removeObjectAction(Owner());
  else
    GetScene()->Destroy(Owner());
}

void Stickman::DumpState(nlohmann::json& out) const { out["state"] = StateName(state_); }

}  // namespace game

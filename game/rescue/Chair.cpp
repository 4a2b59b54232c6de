/*
 * Turns field clicks into a charge on the chair's wire, and a full charge into the figure's death
 * and the chair's sinking. Clicks arrive through the tile field's event and raise currentClicks;
 * the first time it reaches requiredClicks, the kill sequence starts. The other way in is the
 * per-frame check for a figure that has gone. Both ways end in StartSinking, where sinking_ lets a
 * single sinking routine through. The wire's material copy is fetched on the first frame, and
 * until then charge updates draw nothing.
 */
#include "game/rescue/Chair.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/anim/StateAnimator.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/timing/Tween.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/GameController.h"
#include "game/rescue/Stickman.h"

namespace game {

void Chair::Describe(engine::ClassBuilder<Chair>& b) {
  b.Name("Chair")
      .Field("maxClicks", &Chair::maxClicks)
      .Within(0, kMaxClicks)
      .Field("minClicks", &Chair::minClicks)
      .Within(0, kMaxClicks)
      .Field("eleStickman", &Chair::eleStickman)
      .Field("stickmanMeshRenderer", &Chair::stickmanMeshRenderer)
      .Field("animator", &Chair::animator)
      .Field("electricity", &Chair::electricity)
      .Field("delayBeforeMoving", &Chair::delayBeforeMoving)
      .Field("stickman", &Chair::stickman)
      .Field("scaleObject", &Chair::scaleObject)
      .Field("wireMeshRenderer", &Chair::wireMeshRenderer)
      .Method("IncrementClicks", &Chair::IncrementClicks)
      .Method("DecreaseTimer", &Chair::DecreaseTimer);
}

// The difficulty call comes before the wire's material is fetched, so its own shader update
// returns early; the starting charge is written at the end instead.
void Chair::OnFirstFrame() {
  currentClicks = 0;
  InitializeDifficultySettings();
  field_ = TileFieldGenerator::instance;
  if (TileFieldGenerator* f = field_.Get()) f->OnTileClicked.Subscribe(this, &Chair::OnTileClicked);
  animator->Play("electricity");
  engine::Transform& pop = scaleObject->transform;
  // Grows from 0.2 of full size to 1 in half a second; OutBack overshoots a little before it
  // settles.
  pop.SetLocalScale(engine::Vector3::One() * kPopInScale);
  engine::Tweens::Scale(pop, 1.f, kPopInSeconds).WithEase(engine::Ease::OutBack);
  // The wire renderer's own copy of its second material: the charge shows on this chair only.
  instancedShaderMaterial = wireMeshRenderer->MaterialCount() >= 2 ? wireMeshRenderer->GetMaterial(1) : nullptr;
  if (!instancedShaderMaterial) throw engine::EditorFault("chair wire with fewer than two materials");
  instancedShaderMaterial->SetFloat(kCropProperty, 0.f);
}

// field_ remembers the generator subscribed to, so the same one is left even if the static
// instance has changed; it is empty when the first frame never ran.
void Chair::OnRemoved() {
  if (TileFieldGenerator* f = field_.Get()) f->OnTileClicked.Unsubscribe(this, &Chair::OnTileClicked);
}

void Chair::InitializeDifficultySettings() {
  const GameController* hub = GameController::Instance.Get();
  difficultyManager = hub ? hub->difficultyManager : engine::Ref<DifficultyManager>();
  const DifficultyManager* dm = difficultyManager.Get();
  // With 10 and 3 clicks, a fraction of 0.4 gives 10 - 7 * 0.4 = 7.2, rounded to 7. Without a
  // difficulty manager the easiest count stands.
  requiredClicks = dm ? engine::Mathf::RoundToInt(engine::Mathf::Lerp(static_cast<float>(maxClicks),
                                                                      static_cast<float>(minClicks),
                                                                      dm->DifficultyFraction()))
                      : maxClicks;
  UpdateShaderCropAmount();
}

// ---------------------------------------------------------------------------------------------
// The charge

void Chair::OnTileClicked(int, int, const std::vector<TileCell>&) { IncrementClicks(); }

void Chair::IncrementClicks() {
  if (currentClicks < std::numeric_limits<int>::max()) currentClicks += 1;
  UpdateShaderCropAmount();
  CheckKillCondition();
}

void Chair::DecreaseTimer() {
  // Subtracted in 64 bits so that the result cannot wrap: 2 clicks less 5 is -3, clamped to 0.
  const int64_t back = static_cast<int64_t>(currentClicks) - GameController::Instance->timerStapBack;
  currentClicks = static_cast<int>(std::clamp<int64_t>(back, 0, std::numeric_limits<int>::max()));
  UpdateShaderCropAmount();
}

void Chair::UpdateShaderCropAmount() {
  // The copy belongs to the wire's renderer: only while that is there.
  if (!instancedShaderMaterial || !wireMeshRenderer) return;
  // Content that asks for no clicks at all shows a full charge.
  const float charge = requiredClicks > 0 ? engine::Mathf::Clamp01(static_cast<float>(currentClicks) /
                                                                   static_cast<float>(requiredClicks))
                                          : 1.f;
  instancedShaderMaterial->SetFloat(kCropProperty, charge);
}

void Chair::CheckKillCondition() {
  if (currentClicks < requiredClicks || killStickman) return;
  // Set before the routine starts and not cleared by a time back, so clicks during the shock
  // cannot start a second kill.
  killStickman = true;
  StartRoutine(KillStickmanSequence());
}

// ---------------------------------------------------------------------------------------------
// The kill and the sinking

void Chair::SwitchMaterial() { stickmanMeshRenderer->SetSharedMaterial(eleStickman, 0); }

engine::Routine Chair::KillStickmanSequence() {
  if (!stickman || !stickmanMeshRenderer) co_return;
  SwitchMaterial();
  electricity->SetActive(true);
  co_await engine::WaitSeconds(kShockSeconds);
  // The figure may have gone during the shock second, so the reference is resolved again after the
  // wait.
  if (Stickman* figure = stickman.Get()) {
    figure->KillStickman(true);
    GetScene()->Destroy(figure->Owner());
  }
  SetEnabled(false);
  StartSinking();
}

void Chair::OnFrame() {
  if (stickman) return;
  SetEnabled(false);
  StartSinking();
}

void Chair::StartSinking() {
  if (sinking_) return;
  sinking_ = true;
  StartRoutine(MoveDownAndDestroy());
}

engine::Routine Chair::MoveDownAndDestroy() {
  co_await engine::WaitSeconds(delayBeforeMoving);
  engine::Transform& t = GetTransform();
  engine::Vector3 target = t.Position();
  target.y -= kSinkDepth;
  for (float elapsed = 0.f; elapsed < kSinkSeconds; elapsed += engine::Time::deltaTime) {
    // The start is the position reached so far, not the first one, so each frame covers elapsed /
    // 0.5 of what is left: at 0.25 s, half of the remaining way.
    t.SetPosition(engine::Vector3::Lerp(t.Position(), target, elapsed / kSinkSeconds));
    co_await engine::NextFrame();
  }
  GetScene()->Destroy(Owner());
}

void Chair::DumpState(nlohmann::json& out) const {
  out["currentClicks"] = currentClicks;
  out["requiredClicks"] = requiredClicks;
  out["killStickman"] = killStickman;
  out["sinking"] = sinking_;
}

}  // namespace game

/*
 * Drives a water level from clicks and shows it as the vertical scale of the water body. The timer
 * is built from this component's own fields and reports back through two callbacks, one to redraw
 * the level and one for the full box. The box can end in two ways, by filling up or by its first
 * figure going missing, and both lead to StartSinking, which lets the sinking begin once. After
 * that a routine waits, moves the box down and destroys it.
 */
#include "game/rescue/WaterBox.h"

#include <nlohmann/json.hpp>

#include "engine/anim/StateAnimator.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/timing/Tween.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/GameController.h"
#include "game/rescue/Stickman.h"

namespace game {

// timer_ is declared after the fields passed to it, so they are already constructed at this point.
WaterBox::WaterBox() : timer_(*this, maxTimerDuration, targetTimerValue, currentTime, timerCoroutine) {
  timer_.keepHandleWhenFull = true;
  timer_.onFill = [this] { UpdateObjectScale(); };
  timer_.onFull = [this] {
    // Set to the maximum before redrawing, because the scale is worked out from currentTime.
    currentTime = maxTimerDuration;
    UpdateObjectScale();
    CompleteWaterBox();
  };
}

void WaterBox::Describe(engine::ClassBuilder<WaterBox>& b) {
  b.Name("WaterBox")
      .Field("maxTimerDuration", &WaterBox::maxTimerDuration)
      .Field("objectToScale", &WaterBox::objectToScale)
      .Field("stickman", &WaterBox::stickman)
      .Within(0, kMaxFigures)
      .Field("waterBlood", &WaterBox::waterBlood)
      .Field("waterMesh", &WaterBox::waterMesh)
      .Field("delayBeforeMoving", &WaterBox::delayBeforeMoving)
      .Field("waterFillRange", &WaterBox::waterFillRange)
      .Method("DecreaseTimer", &WaterBox::DecreaseTimer);
}

void WaterBox::OnFirstFrame() {
  currentTime = 0.f;
  targetTimerValue = 0.f;
  if (engine::SceneObject* water = objectToScale.Get()) {
    engine::Vector3 scale = water->transform.localScale;
    // The box starts empty; x and z keep the size given in the content.
    scale.y = 0.f;
    water->transform.SetLocalScale(scale);
  }
  for (const engine::Ref<Stickman>& s : stickman) {
    // Each slot must hold a figure on the first frame, since the reference is used without a
    // check.
    Stickman& figure = *s;
    figure.RemovedBy(*this, &WaterBox::DestroyStickman);
    if (engine::StateAnimator* animator = figure.animator.Get()) animator->Play("idle");
  }
  if (stickman.empty()) engine::Log::Error("WaterBox {0} holds no figures", Owner().Path());
  SetDifficultyBasedWaterFill();
  // Kept in field_ so that OnRemoved unsubscribes from this same field, whatever the static
  // instance is by then.
  field_ = TileFieldGenerator::instance;
  if (TileFieldGenerator* f = field_.Get()) f->OnTileClicked.Subscribe(this, &WaterBox::OnTileClicked);
}

void WaterBox::OnRemoved() {
  if (TileFieldGenerator* f = field_.Get()) f->OnTileClicked.Unsubscribe(this, &WaterBox::OnTileClicked);
}

void WaterBox::SetDifficultyBasedWaterFill() {
  const GameController* hub = GameController::Instance.Get();
  difficultyManager = hub ? hub->difficultyManager : engine::Ref<DifficultyManager>();
  const DifficultyManager* dm = difficultyManager.Get();
  if (!dm) {
    engine::Log::Error("DifficultyManager не найден.");
    // Falls back to the easiest step, so that clicks still raise the water.
    waterFillAmount = waterFillRange.x;
    return;
  }
  // With the default range of 0.1 to 0.5 and a difficulty fraction of 0.25 the step is 0.1 + 0.25
  // * 0.4 = 0.2.
  waterFillAmount = engine::Mathf::Lerp(waterFillRange.x, waterFillRange.y, dm->DifficultyFraction());
  engine::Log::Info("Текущее значение waterFillAmount: {0}", waterFillAmount);
}

// ---------------------------------------------------------------------------------------------
// The water

void WaterBox::OnTileClicked(int, int, const std::vector<TileCell>&) { timer_.Raise(waterFillAmount); }

void WaterBox::DecreaseTimer() {
  // A step of 0.2 and a timerStapBack of 2 ask for the water to be lowered by 0.4.
  timer_.Lower(waterFillAmount * static_cast<float>(GameController::Instance->timerStapBack));
  UpdateObjectScale();
}

void WaterBox::UpdateObjectScale() {
  if (engine::SceneObject* water = objectToScale.Get()) {
    engine::Vector3 scale = water->transform.localScale;
    scale.y = timer_.Fraction(currentTime);
    water->transform.SetLocalScale(scale);
  }
}

// ---------------------------------------------------------------------------------------------
// Figures and sinking

void WaterBox::DestroyStickman(engine::SceneObject& obj) { obj.GetScene()->Destroy(obj); }

void WaterBox::CompleteWaterBox() {
  // With the first figure already gone there is nobody to report the death, so neither blood nor
  // kills follow here.
  if (!stickman.empty() && stickman.front()) {
    engine::MeshRenderer& surface = *waterMesh;
    // Both slots are replaced below, so the count is checked before either is touched.
    if (surface.MaterialCount() < 2) throw engine::EditorFault("water surface with fewer than two materials");
    surface.SetSharedMaterial(waterBlood, 0);
    surface.SetSharedMaterial(waterBlood, 1);
    // One death for the box; the others only bleed.
    bool first = true;
    // The first slot is known to hold a figure here, so the one counted death falls to it. Later
    // slots may be missing and are skipped.
    for (const engine::Ref<Stickman>& s : stickman) {
      if (Stickman* figure = s.Get()) figure->KillStickman(first);
      first = false;
    }
    StartSinking();
  }
  SetEnabled(false);
}

void WaterBox::OnFrame() {
  // An empty box stays where it is. The first figure alone is watched; losing another one changes
  // nothing here.
  if (stickman.empty() || stickman.front()) return;
  SetEnabled(false);
  StartSinking();
}

void WaterBox::StartSinking() {
  // Without this latch a second call would start another routine, and so a second move and
  // destroy.
  if (sinking_) return;
  sinking_ = true;
  StartRoutine(MoveDownAndDestroy());
}

engine::Routine WaterBox::MoveDownAndDestroy() {
  co_await engine::WaitSeconds(delayBeforeMoving);
  engine::Transform& t = GetTransform();
  // Taken after the delay, so the box sinks from wherever it stands by then: from a height of 1
  // down to 1 - 3 = -2.
  engine::Vector3 down = t.Position();
  down.y -= kSinkDepth;
  engine::SceneObject* box = &Owner();
  // The tween dies with the box, so its completion never outlives it.
  engine::Tweens::Move(t, down, kSinkSeconds).OnComplete([box] { box->GetScene()->Destroy(*box); });
}

void WaterBox::DumpState(nlohmann::json& out) const {
  out["currentTime"] = currentTime;
  out["targetTimerValue"] = targetTimerValue;
  out["waterFillAmount"] = waterFillAmount;
  out["sinking"] = sinking_;
}

}  // namespace game

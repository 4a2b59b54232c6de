/*
 * Keeps a room filled with wandering figures and kills them all when a gas timer fills up. Set-up
 * needs both the first frame and a grid, in either order; only then are clicks subscribed, the
 * difficulty applied and the first spawn scheduled. Grid clicks raise the timer's target, and a
 * full timer leads to Release, which sets killAll. That flag stops moving and refilling until the
 * delayed SpawnInitialObjects clears it.
 */
#include "game/rescue/TimeRoom.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/ParticleBurst.h"
#include "engine/anim/StateAnimator.h"
#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/automatch/AutoMatchGridManager.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/GameController.h"
#include "game/rescue/HubFloor.h"
#include "game/rescue/HumanManager.h"
#include "game/rescue/Stickman.h"
#include "game/rescue/TimerLinkManager.h"

namespace game {

// The hooks tie the timer to the room's display: a raise moves timerImageFake straight to the new
// target, while fill steps bring the main image and the label after it.
TimeRoom::TimeRoom() : timer_(*this, initialTime, targetTimerValue, timer, timerCoroutine) {
  timer_.onRaised = [this] { timerImageFake->fillAmount = timer_.Fraction(targetTimerValue); };
  timer_.onFill = [this] { UpdateTimerDisplay(); };
  timer_.onFull = [this] { Release(); };
}

void TimeRoom::Describe(engine::ClassBuilder<TimeRoom>& b) {
  b.Name("TimeRoom")
      .Field("minX", &TimeRoom::minX)
      .Field("maxX", &TimeRoom::maxX)
      .Field("minZ", &TimeRoom::minZ)
      .Field("maxZ", &TimeRoom::maxZ)
      .Field("moveSpeed", &TimeRoom::moveSpeed)
      .Field("rotationSpeed", &TimeRoom::rotationSpeed)
      .Field("objectForward", &TimeRoom::objectForward)
      .Field("maxObjectCount", &TimeRoom::maxObjectCount)
      .Field("initialTime", &TimeRoom::initialTime)
      .Field("timerImage", &TimeRoom::timerImage)
      .Field("timerImageFake", &TimeRoom::timerImageFake)
      .Field("timerText", &TimeRoom::timerText)
      .Field("floorMeshRenderer", &TimeRoom::floorMeshRenderer)
      .Field("gizmoColor", &TimeRoom::gizmoColor)
      .Field("drawGizmos", &TimeRoom::drawGizmos)
      .Field("stickmanPrefab", &TimeRoom::stickmanPrefab)
      .Field("minTimerFillAmount", &TimeRoom::minTimerFillAmount)
      .Field("maxTimerFillAmount", &TimeRoom::maxTimerFillAmount)
      .Field("minMaxObjectCount", &TimeRoom::minMaxObjectCount)
      .Field("maxMaxObjectCount", &TimeRoom::maxMaxObjectCount)
      .Field("minMoveSpeed", &TimeRoom::minMoveSpeed)
      .Field("maxMoveSpeed", &TimeRoom::maxMoveSpeed)
      .Field("gazFx", &TimeRoom::gazFx)
      .Method("SpawnInitialObjects", &TimeRoom::SpawnInitialObjects)
      .Method("StepBack", &TimeRoom::StepBack)
      .Method("Connect Auto-Match Grid", &TimeRoom::ConnectSceneGrid);
}

// ---------------------------------------------------------------------------------------------
// Set-up

void TimeRoom::OnFirstFrame() {
  requiredHumansToSave = GameController::Instance->difficultyManager->GetCurrentDifficultyLevel().humansToSave;
  timer = targetTimerValue = 0.f;
  firstFrameDone_ = true;
  // A grid set before this frame was only stored, so the set-up runs here; otherwise
  // SetGridManager runs it when the grid arrives.
  if (gridManager) FinishSetUp();
}

// Moves the click subscription from the old grid to the new one. Passing the current grid again
// returns early, which avoids a second subscription. Null only detaches, and no figures are added
// until another grid is set.
void TimeRoom::SetGridManager(AutoMatchGridManager* grid) {
  AutoMatchGridManager* old = gridManager.Get();
  if (old == grid) return;
  if (old) old->OnTileClickedEvent.Unsubscribe(this, &TimeRoom::OnTileClicked);
  gridManager = grid;
  if (!grid) return;
  // Once set up, a new grid needs just the subscription; a second FinishSetUp would schedule
  // another initial spawn.
  if (setUp_)
    grid->OnTileClickedEvent.Subscribe(this, &TimeRoom::OnTileClicked);
  else if (firstFrameDone_)
    FinishSetUp();
}

void TimeRoom::ConnectSceneGrid() {
  AutoMatchGridManager* grid = GetScene()->FindObjectByType<AutoMatchGridManager>();
  if (!grid) {
    engine::Log::Error("TimeRoom: the scene has no auto-match grid");
    return;
  }
  SetGridManager(grid);
}

// What the first frame does once there is a grid.
void TimeRoom::FinishSetUp() {
  setUp_ = true;
  gridManager->OnTileClickedEvent.Subscribe(this, &TimeRoom::OnTileClicked);
  ApplyDifficultySettings();
  CallLater("SpawnInitialObjects", kStartDelay);
  HubFloor::Lend(floorMeshRenderer.Get());
}

// Blends gas per click, figure limit and speed between their minimum and maximum. Without a
// difficulty manager all three keep the values they have.
void TimeRoom::ApplyDifficultySettings() {
  const GameController* hub = GameController::Instance.Get();
  difficultyManager = hub ? hub->difficultyManager : engine::Ref<DifficultyManager>();
  const DifficultyManager* dm = difficultyManager.Get();
  if (!dm) {
    engine::Log::Error("DifficultyManager не найден.");
    return;
  }
  // For example, t = 0.25 with fill amounts from 2 to 6 gives 3 per click, and with speeds from 1
  // to 3 gives 1.5.
  const float t = dm->DifficultyFraction();
  timerFillAmount = engine::Mathf::RoundToInt(engine::Mathf::Lerp(static_cast<float>(minTimerFillAmount),
                                                                  static_cast<float>(maxTimerFillAmount), t));
  maxObjectCount = engine::Mathf::RoundToInt(engine::Mathf::Lerp(minMaxObjectCount, maxMaxObjectCount, t));
  moveSpeed = minMoveSpeed + t * (maxMoveSpeed - minMoveSpeed);
  engine::Log::Info("Настройки сложности применены: timerFillAmount={0}, maxObjectCount={1}, moveSpeed={2}",
                    timerFillAmount, maxObjectCount, moveSpeed);
}

void TimeRoom::OnRemoved() {
  if (AutoMatchGridManager* grid = gridManager.Get()) grid->OnTileClickedEvent.Unsubscribe(this, &TimeRoom::OnTileClicked);
}

// ---------------------------------------------------------------------------------------------
// Figures

void TimeRoom::SpawnInitialObjects() {
  // Ends the halt begun by Release, so OnFrame moves and refills again.
  killAll = false;
  for (int i = 0; i < maxObjectCount; ++i)
    if (!SpawnRandomObject()) break;
}

engine::Vector3 TimeRoom::RandomPoint() const {
  const float x = engine::Random::Range(minX, maxX);
  const float z = engine::Random::Range(minZ, maxZ);
  return {x, 0.f, z};
}

// Returns false when no figure was made. Callers stop at the first false, because the same
// condition would refuse the next try in that frame too.
bool TimeRoom::SpawnRandomObject() {
  const int count = static_cast<int>(movingObjects.size());
  if (count >= maxObjectCount) return false;
  const AutoMatchGridManager* grid = gridManager.Get();
  if (!grid) return false;
  if (grid->GetActiveColorTileTypesCount() == 0) {
    engine::Log::Error("Нет активных типов тайлов.");
    return false;
  }
  // With 5 to save, 2 saved and 3 in the room, the sum is 5 and no figure is added. One death
  // brings it to 4, and a replacement may follow.
  const int enough = HumanManager::Instance->savedHumans + count;
  if (enough >= requiredHumansToSave) {
    // OnFrame asks again on every frame while figures are missing, so the refusal is logged only
    // when the sum has changed.
    if (enough != lastEnoughCount_)
      engine::Log::Info(
          "Достаточно стикменов (спасенных + активных) для прохождения уровня. Новый стикмен не будет создан.");
    lastEnoughCount_ = enough;
    return false;
  }
  // No real sum is -1, so the next refusal is logged again.
  lastEnoughCount_ = -1;
  if (!stickmanPrefab) {
    if (!reportedNoTemplate_) engine::Log::Error("TimeRoom: '{0}' has no stickmanPrefab", Owner().Path());
    reportedNoTemplate_ = true;
    return false;
  }
  const engine::Vector3 point = RandomPoint();
  engine::SceneObject& figure = engine::Spawn(*stickmanPrefab);
  figure.transform.SetParent(&GetTransform(), true);
  // Set after the parenting, so the change of parent has no say in where the figure ends up.
  figure.transform.SetPosition(point);
  if (Stickman* stickman = figure.GetComponent<Stickman>()) {
    // Without this callback a killed figure would stay in movingObjects, still walking and still
    // counted.
    stickman->RemovedBy(*this, &TimeRoom::RemoveObject);
    if (engine::StateAnimator* animator = stickman->animator.Get()) animator->Play(kRunState);
  } else {
    engine::Log::Error("Компонент Stickman не найден на заспавненном объекте.");
  }
  // The second random point is the first walking target. A figure without a Stickman is listed
  // too, and KillEveryone destroys it directly.
  movingObjects.push_back({engine::Ref<engine::SceneObject>(figure), RandomPoint()});
  return true;
}

void TimeRoom::OnFrame() {
  if (killAll) return;
  MoveObjects();
  // Several figures may be added in one frame. A negative result adds none, and figures above a
  // lowered limit are left in place.
  const int missing = maxObjectCount - static_cast<int>(movingObjects.size());
  for (int i = 0; i < missing; ++i)
    if (!SpawnRandomObject()) break;
}

void TimeRoom::MoveObjects() {
  const float dt = engine::Time::deltaTime;
  // Undoes the turn of the model's own forward axis, so that facing below points objectForward
  // along the walking direction.
  const engine::Quaternion model = engine::Quaternion::Inverse(engine::Quaternion::LookRotation(objectForward));
  bool anyGone = false;
  for (MovingObject& m : movingObjects) {
    engine::SceneObject* o = m.gameObject.Get();
    if (!o) {
      anyGone = true;
      continue;
    }
    engine::Transform& t = o->transform;
    const engine::Vector3 d = m.targetPosition - t.Position();
    const float distance = d.Magnitude();
    // At the target the direction is zero: this avoids dividing by a vanishing distance, and the
    // check below then leaves the rotation alone.
    const engine::Vector3 direction = distance > 1e-5f ? d / distance : engine::Vector3::Zero();
    // Never past the target: a long frame would overshoot it and turn the figure back for ever.
    const float step = std::min(moveSpeed * dt, distance);
    const engine::Vector3 position = t.Position() + direction * step;
    t.SetPosition(position);
    if (direction.SqrMagnitude() >= 1e-10f) {
      const engine::Quaternion facing = engine::Quaternion::LookRotation(direction, engine::Vector3::Up()) * model;
      // Turns by a share of the angle still left: a rotationSpeed of 5 at a frame time of 0.02
      // covers a tenth of it, so the turn slows as it closes.
      t.SetRotation(engine::Quaternion::Slerp(t.Rotation(), facing, rotationSpeed * dt));
    }
    // A figure never rests: once this close, it gets a new point to walk to from the next frame.
    if (engine::Vector3::Distance(position, m.targetPosition) < kArrivalDistance) m.targetPosition = RandomPoint();
  }
  // Erased after the loop, since erasing inside it would invalidate the iterators it runs on.
  if (anyGone) std::erase_if(movingObjects, [](const MovingObject& m) { return !m.gameObject; });
}

// An object that is not in the list is neither erased nor destroyed.
void TimeRoom::RemoveObject(engine::SceneObject& obj) {
  for (auto it = movingObjects.rbegin(); it != movingObjects.rend(); ++it) {
    if (it->gameObject.Get() != &obj) continue;
    // The base of a reverse iterator lies one past its element. For a match at index 2, it.base()
    // is index 3 and std::next(it).base() is index 2, the one to erase.
    movingObjects.erase(std::next(it).base());
    GetScene()->Destroy(obj);
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// The gas timer

void TimeRoom::OnTileClicked(AutoTile*) { timer_.Raise(static_cast<float>(timerFillAmount)); }

// The label and the main image keep showing the full timer until the next fill step.
void TimeRoom::Release() {
  // Full only for the display call that follows; it is emptied again below.
  timer = initialTime;
  UpdateTimerDisplay();
  // Set before the killing, so that no replacements appear during the pause of kRestartDelay.
  killAll = true;
  KillEveryone();
  CallLater("SpawnInitialObjects", kRestartDelay);
  timer = 0.f;
  targetTimerValue = 0.f;
  timerImageFake->fillAmount = 0.f;
  for (const engine::Ref<engine::ParticleBurst>& fx : gazFx)
    if (engine::ParticleBurst* burst = fx.Get()) burst->Play();
}

void TimeRoom::KillEveryone() {
  // The copy is needed because KillStickman leads to RemoveObject, which erases from movingObjects
  // while this loop runs.
  const std::vector<MovingObject> everyone = movingObjects;
  for (const MovingObject& m : everyone) {
    engine::SceneObject* o = m.gameObject.Get();
    if (!o) continue;
    if (Stickman* stickman = o->GetComponent<Stickman>())
      stickman->KillStickman(true);
    else
      GetScene()->Destroy(*o);
  }
  // Drops what RemoveObject did not take, such as figures without a Stickman and entries whose
  // object is gone.
  movingObjects.clear();
}

// Takes back the worth of kStepsBack clicks: if that were 3 and a click added 2, the timer would
// be lowered by 6. Both images are redrawn here to match.
void TimeRoom::StepBack() {
  timer_.Lower(static_cast<float>(kStepsBack) * static_cast<float>(timerFillAmount));
  UpdateTimerDisplay();
  timerImageFake->fillAmount = timer_.Fraction(targetTimerValue);
  GameController::Instance->timerLinkManager->TimerBackAnimations();
}

void TimeRoom::UpdateTimerDisplay() {
  if (engine::UiImage* image = timerImage.Get()) image->fillAmount = timer_.Fraction(timer);
  // Rounded up, so 0.2 still reads 1 and the label does not show 0 while any gas is left.
  if (engine::UiLabel* label = timerText.Get()) label->SetText(std::to_string(engine::Mathf::CeilToInt(timer)));
}

void TimeRoom::DumpState(nlohmann::json& out) const {
  out["inert"] = IsInert();
  out["killAll"] = killAll;
  out["timer"] = timer;
  out["targetTimerValue"] = targetTimerValue;
  out["timerFillAmount"] = timerFillAmount;
  out["maxObjectCount"] = maxObjectCount;
  out["moveSpeed"] = moveSpeed;
  out["requiredHumansToSave"] = requiredHumansToSave;
  nlohmann::json humans = nlohmann::json::array();
  // Entries whose object is gone are left out, so the array can be shorter than movingObjects.
  for (const MovingObject& m : movingObjects)
    if (const engine::SceneObject* o = m.gameObject.Get()) {
      const engine::Vector3 p = o->transform.Position();
      humans.push_back({{"position", {p.x, p.y, p.z}},
                        {"target", {m.targetPosition.x, m.targetPosition.y, m.targetPosition.z}}});
    }
  out["humans"] = std::move(humans);
}

}  // namespace game

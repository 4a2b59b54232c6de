/*
 * Runs a gas room whose humans walk along splines and die when a click-filled timer is full. Field
 * clicks raise the timer's target through OnTileClicked; the timer calls back UpdateDisplay as it
 * fills and ReleaseGas once full. killAll joins the two halves: ReleaseGas sets it, which halts
 * OnFrame, and the delayed SpawnInitialObjects clears it. While it is clear, a frame first moves
 * the humans and then tops them up to the number still to be saved. The objects list of each path
 * is the record that moving, counting and spacing all rely on.
 */
#include "game/rescue/TimeRoomSpline.h"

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
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/SplinePath.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/GameController.h"
#include "game/rescue/HubFloor.h"
#include "game/rescue/HumanManager.h"
#include "game/rescue/Stickman.h"
#include "game/rescue/TimerLinkManager.h"

namespace game {

namespace {

// A missing spline counts as length 0, which spawning and moving both reject before they
// dereference the container.
float PathLength(const TimeRoomSpline::SplineInfo& path) {
  const engine::SplinePath* p = path.splineContainer.Get();
  return p ? p->Length() : 0.f;
}

}  // namespace

void TimeRoomSpline::SplineInfo::Describe(engine::ClassBuilder<SplineInfo>& b) {
  b.Name("TimeRoomSpline.SplineInfo")
      .Field("splineContainer", &SplineInfo::splineContainer)
      .Field("moveSpeed", &SplineInfo::moveSpeed)
      .Field("reverseDirection", &SplineInfo::reverseDirection);
}

// timer_ is declared last in the class, so the members handed to it here are already initialised.
TimeRoomSpline::TimeRoomSpline() : timer_(*this, initialTime, targetTimerValue, timer, timerCoroutine) {
  timer_.onFill = [this] { UpdateDisplay(); };
  timer_.onFull = [this] { ReleaseGas(); };
}

// Within bounds the field named just before it. The running state, such as timer and killAll, is
// not registered here.
void TimeRoomSpline::Describe(engine::ClassBuilder<TimeRoomSpline>& b) {
  b.Name("TimeRoomSpline")
      .Field("splines", &TimeRoomSpline::splines)
      .Within(0, kMaxSplines)
      .Field("stickmanPrefab", &TimeRoomSpline::stickmanPrefab)
      .Field("objectsPerSpline", &TimeRoomSpline::objectsPerSpline)
      .Within(1, kMaxObjectsPerSpline)
      .Field("initialTime", &TimeRoomSpline::initialTime)
      .Field("timerImage", &TimeRoomSpline::timerImage)
      .Field("timerImageFake", &TimeRoomSpline::timerImageFake)
      .Field("timerText", &TimeRoomSpline::timerText)
      .Field("movesUntilGameOver", &TimeRoomSpline::movesUntilGameOver)
      .Field("minTimerFillAmount", &TimeRoomSpline::minTimerFillAmount)
      .Field("maxTimerFillAmount", &TimeRoomSpline::maxTimerFillAmount)
      .Field("minMoveSpeed", &TimeRoomSpline::minMoveSpeed)
      .Field("maxMoveSpeed", &TimeRoomSpline::maxMoveSpeed)
      .Field("gazFx", &TimeRoomSpline::gazFx)
      .Within(0, kMaxSplines)
      .Field("floorMeshRenderer", &TimeRoomSpline::floorMeshRenderer)
      .Method("SpawnInitialObjects", &TimeRoomSpline::SpawnInitialObjects)
      .Method("StepBack", &TimeRoomSpline::StepBack);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void TimeRoomSpline::OnFirstFrame() {
  GameController& hub = *GameController::Instance;
  if (const DifficultyManager* dm = hub.difficultyManager.Get())
    requiredHumansToSave = dm->GetCurrentDifficultyLevel().humansToSave;
  timer = 0.f;
  targetTimerValue = 0.f;
  tileFieldGenerator = hub.tileFieldGenerator;
  if (TileFieldGenerator* f = tileFieldGenerator.Get()) f->OnTileClicked.Subscribe(this, &TimeRoomSpline::OnTileClicked);
  // Must come before the first spawn, because the gap and the number of tries in SpawnNewObject
  // derive from this count.
  if (objectsPerSpline > kMaxObjectsPerSpline) {
    engine::Log::Warning("TimeRoomSpline: objectsPerSpline {0} is more than a path can take; using {1}",
                         objectsPerSpline, kMaxObjectsPerSpline);
    objectsPerSpline = kMaxObjectsPerSpline;
  }
  ApplyDifficultySettings();
  // killAll is still true from its initialiser, so OnFrame neither moves nor spawns anyone until
  // this call has run.
  CallLater("SpawnInitialObjects", kFirstSpawnDelay);
  // Needs the step set by ApplyDifficultySettings, and has to precede UpdateDisplay, which prints
  // the stored count.
  UpdateMovesLeft();
  UpdateDisplay();
  ShareHubFloor();
}

// The generator may already be gone, so it is looked up again; the object and method pair matches
// the one subscribed in OnFirstFrame.
void TimeRoomSpline::OnRemoved() {
  if (TileFieldGenerator* f = tileFieldGenerator.Get())
    f->OnTileClicked.Unsubscribe(this, &TimeRoomSpline::OnTileClicked);
}

// Scales step and speed linearly with the difficulty fraction. With steps 1 to 10 and speeds 1 to
// 3, a fraction of 1/3 gives a step of 4 and a speed of about 1.67. Without a manager the step
// keeps its value, 0 by default, and the paths keep their own speeds.
void TimeRoomSpline::ApplyDifficultySettings() {
  difficultyManager = GameController::Instance->difficultyManager;
  const DifficultyManager* dm = difficultyManager.Get();
  if (!dm) {
    engine::Log::Error("DifficultyManager не найден.");
    return;
  }
  const float t = dm->DifficultyFraction();
  timerFillAmount = engine::Mathf::RoundToInt(
      engine::Mathf::Lerp(static_cast<float>(minTimerFillAmount), static_cast<float>(maxTimerFillAmount), t));
  const float speed = minMoveSpeed + t * (maxMoveSpeed - minMoveSpeed);
  // Overwrites the speed each path was given in content.
  for (SplineInfo& path : splines) path.moveSpeed = speed;
  engine::Log::Info("Настройки сложности применены: timerFillAmount={0}, moveSpeed={1}", timerFillAmount,
                    splines.empty() ? speed : splines.front().moveSpeed);
}

void TimeRoomSpline::ShareHubFloor() { HubFloor::Lend(floorMeshRenderer.Get()); }

// ---------------------------------------------------------------------------------------------
// The gas timer

void TimeRoomSpline::OnTileClicked(int, int, const std::vector<TileCell>&) {
  // Position and cells are ignored: a click adds one step however many tiles it concerns.
  timer_.Raise(static_cast<float>(timerFillAmount));
  UpdatePreview();
  UpdateMovesLeft();
  UpdateDisplay();
}

// Rounds up, since a partly used last step still takes a click: capacity 100, timer 0 and step 7
// give 15. It counts from timer, the value reached so far, not from the target.
void TimeRoomSpline::UpdateMovesLeft() {
  // A room without a step never fills; there is no count of moves to show.
  movesUntilGameOver =
      timerFillAmount > 0 ? engine::Mathf::CeilToInt((initialTime - timer) / static_cast<float>(timerFillAmount)) : 0;
}

void TimeRoomSpline::UpdateDisplay() {
  if (engine::UiImage* image = timerImage.Get()) image->fillAmount = timer_.Fraction(timer);
  // Shows one less than the stored count, so 15 appears as "14"; the infinity sign stands for a
  // room without a step.
  if (engine::UiLabel* label = timerText.Get())
    label->SetText(timerFillAmount > 0 ? std::to_string(static_cast<int64_t>(movesUntilGameOver) - 1) : "∞");
}

void TimeRoomSpline::UpdatePreview() { timerImageFake->fillAmount = timer_.Fraction(targetTimerValue); }

// Runs as the timer's onFull callback. killAll is set before the killing so that no frame replaces
// the dead during the pause; SpawnInitialObjects clears it again.
void TimeRoomSpline::ReleaseGas() {
  timer = initialTime;
  UpdateDisplay();
  killAll = true;
  KillAllObjects();
  // One refill after the last release: a release inside the pause must not add a second one.
  CancelCalls("SpawnInitialObjects");
  CallLater("SpawnInitialObjects", kRefillDelay);
  // Both values go back to zero before UpdateMovesLeft, so the count starts again from the full
  // capacity.
  timer = 0.f;
  targetTimerValue = 0.f;
  timerImageFake->fillAmount = 0.f;
  for (const engine::Ref<engine::ParticleBurst>& fx : gazFx) fx->Play();
  UpdateMovesLeft();
  UpdateDisplay();
}

void TimeRoomSpline::StepBack() {
  // Multiplied in 64 bits, so two large ints cannot overflow. A step of 4 turned back 2 times
  // lowers the timer by 8.
  const int64_t back = static_cast<int64_t>(timerFillAmount) * GameController::Instance->timerStapBack;
  timer_.Lower(static_cast<float>(back));
  UpdatePreview();
  UpdateMovesLeft();
  UpdateDisplay();
  GameController::Instance->timerLinkManager->TimerBackAnimations();
}

// ---------------------------------------------------------------------------------------------
// Humans

void TimeRoomSpline::SpawnInitialObjects() {
  // Cleared even when there are no paths; from here on OnFrame works again.
  killAll = false;
  if (splines.empty()) return;
  const int64_t room = static_cast<int64_t>(objectsPerSpline) * static_cast<int64_t>(splines.size());
  // The smaller of the humans still to save and the places on all paths. With 12 required, 3 saved
  // and 3 paths of 5, it is min(9, 15) = 9, dealt out in turn as 3 per path. A zero or negative
  // result spawns nobody.
  const int64_t count =
      std::min<int64_t>(static_cast<int64_t>(requiredHumansToSave) - HumanManager::Instance->savedHumans, room);
  // A failed spawn is not retried here; CheckAndSpawnObjects makes up the shortfall on later
  // frames.
  for (int64_t i = 0; i < count; ++i) SpawnNewObject(splines[static_cast<size_t>(i) % splines.size()]);
}

void TimeRoomSpline::KillAllObjects() {
  for (SplineInfo& path : splines) {
    // A copy, because RemoveObject erases from path.objects and would invalidate the iteration if
    // a kill calls it at once.
    const std::vector<MovingObject> snapshot = path.objects;
    for (const MovingObject& m : snapshot) {
      engine::SceneObject* o = m.gameObject.Get();
      if (!o) continue;
      // Its removal callback takes it off the list and destroys it.
      if (Stickman* figure = o->GetComponent<Stickman>())
        figure->KillStickman(true);
      else
        GetScene()->Destroy(*o);
    }
    // Also drops entries whose object had already gone and were skipped above.
    path.objects.clear();
  }
}

bool TimeRoomSpline::SpawnNewObject(SplineInfo& path) {
  const float length = PathLength(path);
  const int n = objectsPerSpline;
  // Written as a negated comparison so that a NaN length is refused too. Passing it also proves
  // that the container exists.
  if (!(length > 0.f) || n <= 0 || !stickmanPrefab) return false;
  // The gap is half of one human's share of the path, and the step a tenth of that share. A path
  // of 50 for 5 humans has gap 5 and step 1, so with one human at 0 the next goes to 5.
  const float gap = length / static_cast<float>(n) * 0.5f;
  const float step = length / static_cast<float>(n) / 10.f;
  // The first place, from the path's start in steps, at least the gap from every human both ways
  // round; at most one try per step the path is long, however the sums round.
  float d = 0.f;
  bool found = false;
  for (int tries = 0; tries <= 10 * n + 1 && d < length; ++tries) {
    const bool conflict = std::any_of(path.objects.begin(), path.objects.end(), [&](const MovingObject& m) {
      const float apart = std::fabs(d - m.distanceAlongSpline);
      // The second test measures across the closed end: on a path of 50, 46 is only 4 away from a
      // human at 0.
      return apart < gap || length - apart < gap;
    });
    if (!conflict) {
      found = true;
      break;
    }
    d += step;
  }
  // Running past the end means that no place was free.
  if (!found || d >= length) return false;

  engine::SceneObject& copy = engine::Spawn(*stickmanPrefab, path.splineContainer->Position(d / length),
                                            engine::Quaternion::Identity(), &GetTransform());
  if (Stickman* figure = copy.GetComponent<Stickman>()) {
    // Ties the figure's removal to RemoveObject, which takes it off its path's list. A copy
    // without a Stickman is still listed and walks, and KillAllObjects destroys it directly.
    figure->RemovedBy(*this, &TimeRoomSpline::RemoveObject);
    if (engine::StateAnimator* animator = figure->animator.Get()) animator->Play("run");
  } else {
    engine::Log::Error("Компонент Stickman не найден на заспавненном объекте.");
  }
  path.objects.push_back({engine::Ref<engine::SceneObject>(copy), d});
  return true;
}

void TimeRoomSpline::OnFrame() {
  if (killAll) return;
  // Moving comes first because it sweeps out vanished humans, which the head count would otherwise
  // include.
  MoveObjects();
  CheckAndSpawnObjects();
}

void TimeRoomSpline::MoveObjects() {
  static const engine::Quaternion kTurnedAround = engine::Quaternion::Euler(0.f, 180.f, 0.f);
  for (SplineInfo& path : splines) {
    const float length = PathLength(path);
    // Done before the length check, so a path without a usable spline still loses its dead
    // entries, and the loop below can dereference every object.
    std::erase_if(path.objects, [](const MovingObject& m) { return !m.gameObject; });
    if (!(length > 0.f)) continue;
    const float delta = path.moveSpeed * engine::Time::deltaTime * (path.reverseDirection ? -1.f : 1.f);
    const engine::SplinePath& spline = *path.splineContainer;
    for (MovingObject& m : path.objects) {
      // fmod keeps the sign, so walking backwards past the start needs the correction: on a path
      // of 50, 0.5 - 2 gives -1.5, which becomes 48.5.
      float d = std::fmod(m.distanceAlongSpline + delta, length);
      if (d < 0.f) d += length;
      m.distanceAlongSpline = d;
      engine::Transform& t = m.gameObject->transform;
      t.SetPosition(spline.Position(d / length));
      engine::Vector3 direction = spline.Tangent(d / length);
      if (path.reverseDirection) direction = direction * -1.f;
      // A tangent of almost zero length gives no direction, so the figure keeps its last rotation.
      // Otherwise it is set a half turn away from its direction of travel.
      if (direction.SqrMagnitude() >= 1e-10f)
        t.SetRotation(engine::Quaternion::LookRotation(direction) * kTurnedAround);
    }
  }
}

void TimeRoomSpline::CheckAndSpawnObjects() {
  if (splines.empty()) return;
  // Saved humans count as present, so one who is saved leaves no vacancy while one who is killed
  // does. With 12 required, 3 saved and 7 walking, two are spawned.
  int64_t humans = static_cast<int64_t>(HumanManager::Instance->savedHumans) + HumanCount();
  for (; humans < requiredHumansToSave; ++humans) {
    // The path with the fewest humans, the first among equals.
    auto fewest = std::min_element(splines.begin(), splines.end(), [](const SplineInfo& a, const SplineInfo& b) {
      return a.objects.size() < b.objects.size();
    });
    // A failed try changes nothing, so every further try of the frame would pick the same path and
    // fail the same way.
    if (!SpawnNewObject(*fewest)) break;
  }
}

// Looks from the newest entry back. An object on no list is left alone, so a repeated call for the
// same one does not destroy it twice.
void TimeRoomSpline::RemoveObject(engine::SceneObject& obj) {
  for (SplineInfo& path : splines) {
    for (auto it = path.objects.rbegin(); it != path.objects.rend(); ++it) {
      if (it->gameObject.Get() != &obj) continue;
      // Turns the reverse iterator into the forward one for the same element. The erase
      // invalidates the iterators in use, hence the return straight after.
      path.objects.erase(std::next(it).base());
      GetScene()->Destroy(obj);
      return;
    }
  }
}

// Counts list entries, including any whose object has vanished since the last sweep in
// MoveObjects.
int TimeRoomSpline::HumanCount() const {
  size_t n = 0;
  for (const SplineInfo& path : splines) n += path.objects.size();
  return static_cast<int>(n);
}

void TimeRoomSpline::DumpState(nlohmann::json& out) const {
  out["timer"] = timer;
  out["targetTimerValue"] = targetTimerValue;
  out["timerFillAmount"] = timerFillAmount;
  out["movesUntilGameOver"] = movesUntilGameOver;
  out["killAll"] = killAll;
  out["requiredHumansToSave"] = requiredHumansToSave;
  nlohmann::json paths = nlohmann::json::array();
  // One number per path, in the order of splines.
  for (const SplineInfo& path : splines) paths.push_back(path.objects.size());
  out["humansPerPath"] = std::move(paths);
}

}  // namespace game

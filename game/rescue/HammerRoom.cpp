/*
 * Keeps the room stocked with as many figures as still need saving, and turns the table on field
 * clicks. The first frame fills free positions at once; after that a per-frame check compares the
 * wanted number with live figures plus running spawn waits, then starts waits or removes the
 * surplus. A figure is parented to its position, so a position without children counts as free.
 * Figures leave through RemoveStickman, and the next check sees the gap. Time back is passed on to
 * the hammers.
 */
#include "game/rescue/HammerRoom.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/timing/Ease.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/GameController.h"
#include "game/rescue/Hammer.h"
#include "game/rescue/HumanManager.h"
#include "game/rescue/Stickman.h"

namespace game {

namespace {

// Tilt angles in -180..180, so that a table lying flat reads 0 on both tilt axes, never 360.
float Signed(float degrees) { return degrees > 180.f ? degrees - 360.f : degrees; }

}  // namespace

void HammerRoom::Describe(engine::ClassBuilder<HammerRoom>& b) {
  b.Name("HammerRoom")
      .Field("spawnPositions", &HammerRoom::spawnPositions)
      .Field("stickmanPrefab", &HammerRoom::stickmanPrefab)
      .Field("spawnDelay", &HammerRoom::spawnDelay)
      .Field("table", &HammerRoom::table)
      .Field("rotationAngle", &HammerRoom::rotationAngle)
      .Field("rotationDuration", &HammerRoom::rotationDuration)
      .Field("hammers", &HammerRoom::hammers)
      .Method("StepBack", &HammerRoom::StepBack);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void HammerRoom::OnFirstFrame() {
  requiredHumansToSave = GameController::Instance->difficultyManager->GetCurrentDifficultyLevel().humansToSave;
  field_ = TileFieldGenerator::instance;
  if (TileFieldGenerator* f = field_.Get()) f->OnTileClicked.Subscribe(this, &HammerRoom::OnTileClicked);
  killAll = false;
  // With 5 to save and 3 positions, 3 figures start without the delay.
  const int n = std::min(requiredHumansToSave, static_cast<int>(spawnPositions.size()));
  for (int i = 0; i < n; ++i) SpawnStickman();
}

void HammerRoom::OnFrame() {
  if (!killAll) CheckStickmen();
}

void HammerRoom::OnRemoved() {
  if (TileFieldGenerator* f = field_.Get()) f->OnTileClicked.Unsubscribe(this, &HammerRoom::OnTileClicked);
  rotationTween.Kill();
}

// ---------------------------------------------------------------------------------------------
// Figures

void HammerRoom::CheckStickmen() {
  // Figures destroyed by others, and waits ended with a deactivation, no longer count.
  std::erase_if(activeStickmen, [](const engine::Ref<engine::SceneObject>& o) { return !o; });
  std::erase_if(pendingSpawns_, [this](const auto& p) { return !IsRoutineRunning(p.second); });

  const int saved = HumanManager::Instance->savedHumans;
  const int need = std::max(0, requiredHumansToSave - saved);
  const int wanted = std::min(need, static_cast<int>(spawnPositions.size()));
  // Waits count as figures to come; otherwise each frame of the delay would order another one.
  // With 5 to save, 2 saved and 4 positions, 3 are wanted; 1 figure and 1 wait leave 1 to start.
  int d = wanted - static_cast<int>(activeStickmen.size()) - PendingSpawns();
  for (; d > 0; --d) {
    // The routine is given a ticket, since its handle is known only after StartRoutine returns; a
    // wait already over by then is not recorded.
    const uint64_t ticket = ++nextTicket_;
    const engine::RoutineHandle wait = StartRoutine(DelayedSpawn(ticket));
    if (IsRoutineRunning(wait)) pendingSpawns_.emplace_back(ticket, wait);
  }
  // Too many: the latest requests go first, then the latest figures.
  for (; d < 0 && !pendingSpawns_.empty(); ++d) {
    StopRoutine(pendingSpawns_.back().second);
    pendingSpawns_.pop_back();
  }
  for (; d < 0; ++d) {
    if (activeStickmen.empty()) break;
    RemoveStickman(activeStickmen.back().Get());
  }
}

engine::Routine HammerRoom::DelayedSpawn(uint64_t ticket) {
  co_await engine::WaitSeconds(spawnDelay);
  // The wait gives up its entry before the figure is listed, so the two are not counted together.
  std::erase_if(pendingSpawns_, [ticket](const auto& p) { return p.first == ticket; });
  SpawnStickman();
}

engine::Transform* HammerRoom::FirstEmptyPosition() const {
  for (const engine::Ref<engine::Transform>& p : spawnPositions)
    if (engine::Transform* t = p.Get(); t && t->ChildCount() == 0) return t;
  return nullptr;
}

void HammerRoom::SpawnStickman() {
  if (!stickmanPrefab) return;
  engine::Transform* position = FirstEmptyPosition();
  // With no free position the request lapses; a later check that still finds a shortage starts a
  // new wait.
  if (!position) return;
  engine::SceneObject& copy = engine::Spawn(*stickmanPrefab, position);
  copy.transform.SetLocalPosition(engine::Vector3::Zero());
  copy.transform.SetLocalRotation(engine::Quaternion::Identity());
  activeStickmen.emplace_back(copy);
  if (Stickman* figure = copy.GetComponent<Stickman>()) {
    // A reference instead of this, as the figure may call back after the room is gone.
    engine::Ref<HammerRoom> room(this);
    figure->removeObjectAction = [room](engine::SceneObject& o) {
      if (HammerRoom* r = room.Get()) r->RemoveStickman(&o);
    };
  }
}

void HammerRoom::RemoveStickman(engine::SceneObject* obj) {
  if (!obj || obj->IsDestroyed()) return;
  // Taken off the list while the object still resolves; once it is destroyed, its references may
  // no longer match obj.
  std::erase_if(activeStickmen, [obj](const engine::Ref<engine::SceneObject>& o) { return o.Get() == obj; });
  obj->GetScene()->Destroy(*obj);
}

// ---------------------------------------------------------------------------------------------
// Clicks and time back

void HammerRoom::OnTileClicked(int, int, const std::vector<TileCell>&) {
  // A new turn starts from wherever the last one got to.
  if (rotationTween.IsActive()) rotationTween.Kill();
  engine::Transform& t = table->transform;
  // The target counts from the heading at the click: a turn from 0 to 90 stopped at 30 goes on to
  // 120.
  const float heading = t.EulerAngles().y;
  // The angle values are interpolated as numbers, not the shortest way round.
  // The tween dies with the table, so the callbacks never outlive it.
  engine::Transform* turned = &t;
  auto angles = [turned] {
    const engine::Vector3 e = turned->EulerAngles();
    // A tilt read as 359 becomes -1 and eases by one degree to 0, not back through the whole
    // circle.
    return engine::Vector3(Signed(e.x), e.y, Signed(e.z));
  };
  auto setAngles = [turned](engine::Vector3 e) { turned->SetEulerAngles(e); };
  rotationTween = engine::Tweens::To(t, angles, setAngles, engine::Vector3(0.f, heading + rotationAngle, 0.f),
                                     rotationDuration)
                      .WithEase(engine::Ease::InOutQuad);
}

void HammerRoom::StepBack() {
  // Each hammer works out the amount from its own step size; figures and table stay as they are.
  for (const engine::Ref<Hammer>& h : hammers) h->DecrementTimer();
}

void HammerRoom::DumpState(nlohmann::json& out) const {
  out["requiredHumansToSave"] = requiredHumansToSave;
  nlohmann::json figures = nlohmann::json::array();
  // Figures destroyed since the last check may still be listed as empty references, which are
  // skipped.
  for (const engine::Ref<engine::SceneObject>& o : activeStickmen)
    if (const engine::SceneObject* figure = o.Get()) figures.push_back(figure->Path());
  out["activeStickmen"] = std::move(figures);
  out["pendingSpawns"] = PendingSpawns();
}

}  // namespace game

#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <utility>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"
#include "engine/timing/Tween.h"
#include "game/field/TileCell.h"

namespace engine {
class SceneObject;
class Template;
class Transform;
}  // namespace engine

namespace game {

class Hammer;
class TileFieldGenerator;

// The hammer room of a level template: figures stand on spawn positions, as many as the level
// still needs to save (up to the number of positions), and a lost one is replaced after
// `spawnDelay`; every field click turns the table; a time back turns every hammer's timer back.
// Replacements still waiting count as figures, so a missing figure is asked for once.
class HammerRoom : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> spawnPositions;  // empty while it has no children
  engine::Template* stickmanPrefab = nullptr;                   // carries a Stickman
  float spawnDelay = 1.f;
  engine::Ref<engine::SceneObject> table;
  float rotationAngle = 45.f;
  float rotationDuration = 0.7f;
  bool killAll = false;  // the figure check runs only while it is clear
  int requiredHumansToSave = 0;
  std::vector<engine::Ref<engine::SceneObject>> activeStickmen;  // in creation order
  engine::Tween rotationTween;
  std::vector<engine::Ref<Hammer>> hammers;

  void OnTileClicked(int x, int y, const std::vector<TileCell>& cells);
  // Turns every hammer's timer back; the table stays where it is.
  void StepBack();
  // Each figure's removal callback: off the list and destroyed.
  void RemoveStickman(engine::SceneObject* obj);
  int PendingSpawns() const { return static_cast<int>(pendingSpawns_.size()); }

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemoved() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<HammerRoom>& b);

 private:
  void CheckStickmen();
  void SpawnStickman();
  engine::Routine DelayedSpawn(uint64_t ticket);
  engine::Transform* FirstEmptyPosition() const;

  engine::Ref<TileFieldGenerator> field_;
  // The delayed spawns still waiting, by ticket, in start order.
  std::vector<std::pair<uint64_t, engine::RoutineHandle>> pendingSpawns_;
  uint64_t nextTicket_ = 0;
};

}  // namespace game

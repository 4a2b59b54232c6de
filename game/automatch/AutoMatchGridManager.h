#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Event.h"
#include "engine/timing/Routine.h"
#include "game/field/TileConfig.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class AutoTile;
class DifficultyManager;
class FlyTile;
class GridIntegrityManager;
class Lock;
class SpecialTiles;
class TilePool;

// The second tile grid: `gridWidth` x `gridHeight` pooled tiles in the manager's local XZ plane,
// row 0 at the bottom, built only by key G or ResetGrid(true). A press takes the 4-connected group
// of the tile's type: it flies to the nearest active lock of that type, or sinks and brings the
// villain's patience on; the columns then compact towards row 0 and refill from a tile budget
// that the active locks and the difficulty steer. Each cell knows its tile and each tile its
// cell, so a tile back in the pool is in no cell, and presses count only from a cell's own tile.
class AutoMatchGridManager : public engine::Component {
 public:
  using TileClickedEventHandler = engine::Event<AutoTile*>;
  using MatchCompletedEventHandler = engine::Event<int>;
  // Type keys with a count, in the order the entries were first made.
  using TileTypeCounts = std::vector<std::pair<std::string, int>>;

  static constexpr const char* kClearKey = "V";
  static constexpr const char* kBuildKey = "G";
  static constexpr const char* kSpecialKey = "S";
  static constexpr float kSpawnTilt = 5.f;  // degrees about x every placed tile leans
  static constexpr float kDropDelayMax = 0.2f;
  static constexpr float kDropDuration = 0.3f;
  static constexpr float kDropDepth = 1.f;
  static constexpr float kSinkDuration = 0.5f;
  static constexpr float kSinkDepth = 10.f;
  static constexpr float kShiftPause = 0.5f;
  static constexpr float kEasyLockShare = 0.9f;
  static constexpr float kHardLockShare = 0.1f;
  // Columns or rows a phone screen can show and a thumb can tap, as for the field. Content is held
  // to 1 .. this; a side set in code beyond 0 .. this is cut to it, since the cells are made by it.
  static constexpr int kMaxGridSide = 20;

  TileConfig* tileConfig = nullptr;
  int gridWidth = 0;
  int gridHeight = 0;
  float tileSize = 1.f;
  float spawnDepth = 2.f;
  bool areTilesBlocked = false;
  float delayBetweenTiles = 0.025f;
  int activeColorTileTypesCount = 1;
  bool isResetting = false;
  engine::Event<bool> OnIsResettingChanged;
  std::vector<TileConfig::TileTypeConfig> activeColorTileTypes;
  engine::Ref<DifficultyManager> difficultyManager;
  TileTypeCounts currentTileTypeCounts;  // the budget: tiles of each type still to place
  engine::Ref<TilePool> tilePool;
  engine::Ref<SpecialTiles> specialTiles;
  TileClickedEventHandler OnTileClickedEvent;
  MatchCompletedEventHandler OnMatchCompletedEvent;
  float lastClickTime = 0.f;
  float clickCooldown = 0.5f;
  engine::Ref<engine::SceneObject> tileContainer;
  engine::Ref<GridIntegrityManager> gridIntegrityManager;

  // Building, resetting, clearing.
  void CreateGrid();
  void ResetGrid(bool createNewGrid);
  void ClearGrid();
  void SpawnNewTile(int x, int z, bool smoothAppear);
  void BlockTiles() { areTilesBlocked = true; }
  void UnblockTiles() { areTilesBlocked = false; }
  void SetActiveColorTileTypesCount(int count);
  int GetActiveColorTileTypesCount() const { return activeColorTileTypesCount; }
  int GetMaxColorTileTypesCount() const;

  // The budget, in the steps a build makes it (public for tests and tools).
  std::vector<Lock*> FindActiveLocks() const;
  static TileTypeCounts GetLockKeyRequirements(const std::vector<Lock*>& locks);
  TileTypeCounts CalculateTileTypeCounts(const TileTypeCounts& requirements) const;
  // One placement's type: a budgeted key at random (not weighted), else a random active colour.
  const TileConfig::TileTypeConfig* ChooseTileType();
  // Where the current row's colour count lies in the difficulty's colour range: 0 at its easy
  // end, 1 at its hard end, beyond both outside it. A range with equal ends reads as its easy
  // end, unless the count is above it.
  static float ColorPosition(const DifficultyManager& difficulty);

  // Presses, matching and refill.
  void OnTileClicked(AutoTile* clickedTile);
  // The group of the tile's type, breadth-first over recorded cells, the tile first.
  std::vector<AutoTile*> FindMatchingTiles(AutoTile* startTile);
  // Occupied neighbour cells of the tile's recorded cell: up, down, right, left.
  std::vector<AutoTile*> GetNeighbors(const AutoTile& tile) const;
  engine::RoutineHandle ShiftTilesDown();
  void ValidateGrid();
  void HandleSpecialTile(AutoTile* specialTile);
  engine::SceneObject* FindRandomObjectWithTag(const std::string& tag) const;
  void RemoveAndFly(AutoTile* tile, Lock* targetLock);
  void RemoveAndFlySpecial(AutoTile* tile, engine::SceneObject* target);
  Lock* FindNearestMatchingLock(const std::string& tileType) const;
  bool IsAnyTileMovingInColumn(int x) const;

  // Cells. Sizes are those the cells were made with (0 before the first frame).
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool HasCells() const { return prepared_; }
  bool InGrid(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < height_; }
  // The object standing in a cell; none outside the grid, in empty cells and for a destroyed one.
  engine::SceneObject* TileAt(int x, int z) const;
  AutoTile* AutoTileAt(int x, int z) const;
  engine::Vector3 CellLocalPosition(int x, int z) const;
  // Puts an object in a cell (none empties it). A tile stands in one cell at a time.
  void SetCell(int x, int z, engine::SceneObject* object);
  // A tile goes back to the pool under its type, an object without AutoTile stays; the cell empties.
  void RemoveTile(int x, int z);
  // The cell's object is destroyed rather than pooled, and the cell empties.
  void DestroyCellObject(int x, int z);
  void ReturnTileToPool(AutoTile& tile);
  // The pool tells the grid that a tile went back: it leaves its cell.
  void ReleaseCell(AutoTile& tile);
  bool Holds(const AutoTile& tile) const;
  // Cells whose tile records another cell: only then can two tiles claim one cell.
  int StrayCount() const { return strays_; }
  bool IsStray(const AutoTile& tile) const;
  void RefreshStray(const AutoTile& tile);
  // Tiles sinking and copies flying now.
  int SinkingCount() const;
  int FlyingCount() const;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemoved() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<AutoMatchGridManager>& b);

 private:
  struct Cell {
    engine::Ref<engine::SceneObject> object;
    engine::Ref<AutoTile> tile;
  };
  // A tile taken along by a routine: still that tile while it has not been back to the pool.
  struct HeldTile {
    engine::Ref<AutoTile> tile;
    uint32_t generation = 0;
    explicit HeldTile(AutoTile* t);
    AutoTile* Get() const;
  };

  void UpdateActiveColorTileTypes();
  void CreateTileContainer();
  void CenterGrid();
  void UpdateTileTypeCounts();
  void SetIsResetting(bool value);
  void StopClear();
  void ReturnAllCellTiles();
  engine::Transform* ContainerTransform() const;
  int Slot(int x, int z) const { return x * height_ + z; }
  void PlaceInSlot(int slot, engine::SceneObject& object, AutoTile* tile);
  void EmptySlot(int slot);
  void FlyCopy(AutoTile& tile, engine::SceneObject* target, engine::Transform& parent);
  void ForEachNeighbor(const AutoTile& tile, const std::function<void(AutoTile&)>& visit) const;

  engine::Routine CreateGridSequentially();
  engine::Routine ClearGridIndependently();
  engine::Routine RemoveMatchingTiles(std::vector<HeldTile> tilesToRemove);
  // The tile moves down and goes back to the pool, unless it was pooled or destroyed meanwhile. A
  // clear drops it a little after a random pause; otherwise it sinks deep and counts as sinking.
  engine::Routine SinkTile(HeldTile held, bool clearing);
  engine::Routine ShiftTilesDownRoutine();
  engine::Routine ShiftColumnDown(int x);

  bool prepared_ = false;
  int width_ = 0;
  int height_ = 0;
  std::vector<Cell> cells_;  // [x * height + z]
  std::vector<uint8_t> strayFlags_;
  int strays_ = 0;
  // Breadth-first search marks: a slot is visited when it holds the current round.
  std::vector<uint32_t> visitStamp_;
  uint32_t visitRound_ = 0;
  std::vector<size_t> openKeys_;
  engine::RoutineHandle clear_;
  std::vector<engine::RoutineHandle> drops_;
  std::vector<HeldTile> sinking_;
  std::vector<engine::Ref<FlyTile>> flights_;
};

}  // namespace game

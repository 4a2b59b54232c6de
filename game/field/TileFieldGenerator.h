#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/timing/Event.h"
#include "engine/timing/Routine.h"
#include "game/field/ObjectPool.h"
#include "game/field/TileCell.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

namespace game {

class DifficultyManager;
class FlyTilePool;
class RandomTileChanger;
class TileConfig;
class TileItem;
class TileRemover;
class TileSorter;
class TileTypeCollector;
class TileTypeCycler;
class TileTypeSwapper;

// The main tile field: `width` columns by `depth` rows of pooled tiles on the field object's
// plane, cell (x, z) at local (spacing * x, 0, spacing * z). Deals a field in the palette the
// difficulty allows, takes taps (the 4-connected group of the tapped tile goes, its copies fly to
// the nearest active lock of the type or fall, the touched columns close up and refill), and
// clears the field in batches between levels. Every tile is made once, on the first frame.
class TileFieldGenerator : public engine::Component {
 public:
  static constexpr const char* kSkullType = "skull";
  static constexpr const char* kStickmanTag = "Stickman";
  static constexpr int kMinPalette = 3;
  static constexpr int kMaxSide = 20;  // columns or rows a phone screen can show and a thumb can tap
  static constexpr float kClearBatchDelay = 0.02f;
  static constexpr size_t kTypicalGroup = 16;

  static engine::Ref<TileFieldGenerator> instance;

  // The field tools the bonuses reach through the field.
  engine::Ref<TileTypeSwapper> tileTypeSwapper;
  engine::Ref<TileRemover> tileRemover;
  engine::Ref<TileSorter> tileSorter;
  engine::Ref<TileTypeCollector> tileTypeCollector;
  engine::Ref<RandomTileChanger> randomTileChanger;
  engine::Ref<TileTypeCycler> tileTypeCycler;
  int width = 10;
  int depth = 10;
  float spacing = 1.f;
  engine::Template* tilePrefab = nullptr;  // carries a TileItem
  TileConfig* tileConfig = nullptr;
  engine::Ref<DifficultyManager> difficultyManager;
  engine::Ref<FlyTilePool> flyTilePool;
  // The palette: the colour types the field deals. Stored with the scene; renewed only by a deal.
  std::vector<std::string> availableColorTileTypes;
  int currentAvailableTileTypes = 0;
  int totalColorTileTypes = 0;
  bool isReturningTiles = false;
  int tileClickCounter = 0;       // field taps since launch
  int tileClickLevelCounter = 0;  // field taps in the current level

  // Tapped column, row and the removed cells (in group order, coordinates from before the shift).
  engine::Event<int, int, const std::vector<TileCell>&> OnTileClicked;
  // Removed count and type, for every removal.
  engine::Event<int, const std::string&> OnTileGroupRemoved;

  // Both stop a colour change that runs: it walks cells whose tiles a deal or a clear takes away.
  void GenerateField();
  void UpdateAvailableTileTypes();
  void ReturnAllTilesToPool();
  // A type on the field that no lock claims; empty when there is none.
  std::string GetTileTypeWithoutLock();
  engine::Vector3 GetWorldPositionForTile(int x, int z) const;

  // One tap. An empty cell or one outside the field is no tap at all.
  void HandleTileClick(int clickedX, int clickedZ);
  void RemoveAndShiftTiles(const std::vector<TileCell>& tilesToRemove, const std::string& removedTileType);
  void RemoveAndShiftTilesWithFallingOnly(const std::vector<TileCell>& tilesToRemove,
                                          const std::string& removedTileType);
  void ShiftTilesInColumn(int column);
  // The 4-connected group of that type from the cell, in the order a breadth-first search adds it.
  std::vector<TileCell> FindConnectedTiles(int startX, int startZ, const std::string& tileType) const;

  // The field, [x, z]; none outside it, before the first deal and in empty cells.
  TileItem* TileAt(int x, int z) const;
  bool HasGrid() const { return !tileGrid_.empty(); }
  int GridWidth() const { return gridWidth_; }
  int GridDepth() const { return gridDepth_; }
  const ObjectPool<TileItem>* TilePool() const { return tilePool_.get(); }

  void OnCreated() override;
  void OnFirstFrame() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<TileFieldGenerator>& b);

 private:
  void CollectConnectedTiles(int startX, int startZ, const std::string& tileType, std::vector<TileCell>& group) const;
  void ReturnRemovedAndShift(const std::vector<TileCell>& tilesToRemove, const std::string& removedTileType);
  bool CreateTileAt(int x, int z);
  // One of the palette, read before the palette next changes; empty without a palette.
  const std::string& GetRandomTileType() const;
  void PlaceTile(TileItem& tile, int x, int z);
  engine::Vector3 CellWorldPosition(int x, int z) const;
  engine::Vector3 RemovedCellPosition(int x, int z) const;
  bool InGrid(int x, int z) const { return x >= 0 && z >= 0 && x < gridWidth_ && z < gridDepth_; }
  TileItem*& Cell(int x, int z) { return tileGrid_[static_cast<size_t>(x) * static_cast<size_t>(gridDepth_) + z]; }
  void StopClear();
  void StopSwapping();
  engine::Routine ReturnTilesRoutine();
  engine::SceneObject* FindNearestStickman(const engine::Vector3& position) const;

  std::unique_ptr<ObjectPool<TileItem>> tilePool_;
  std::vector<TileItem*> tileGrid_;
  int gridWidth_ = 0;
  int gridDepth_ = 0;
  engine::RoutineHandle clear_;
  // Room kept from one tap to the next; each use takes it and gives it back.
  mutable std::vector<char> searchVisited_;
  std::vector<TileCell> group_;
  std::vector<engine::Vector3> positions_;
  std::vector<engine::SceneObject*> locks_;
  std::vector<int> columns_;
  std::vector<TileItem*> columnTiles_;
};

}  // namespace game

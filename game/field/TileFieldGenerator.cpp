/*
 * Deals, empties and refills a grid of pooled tiles held in one vector. A tap collects the
 * connected tiles of one type, starts their flights, returns the tiles to the pool and closes up
 * the touched columns, and then raises the click event. The staged clear runs as a routine over
 * many short waits, so a new deal stops it before touching the grid. OnFirstFrame has to create
 * the pool before a deal can place tiles. Work buffers kept as members are swapped into locals
 * while in use, so a nested call gets its own.
 */
#include "game/field/TileFieldGenerator.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>
#include <nlohmann/json.hpp>

#include "engine/content/Template.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/services/Haptics.h"
#include "game/field/ClickDetector.h"
#include "game/field/FlyTilePool.h"
#include "game/field/Lock.h"
#include "game/field/LockRegistry.h"
#include "game/field/TileConfig.h"
#include "game/field/TileItem.h"
#include "game/field/RandomTileChanger.h"
#include "game/field/TileItemVisual.h"
#include "game/field/TileRemover.h"
#include "game/field/TileSorter.h"
#include "game/field/TileTypeCollector.h"
#include "game/field/TileTypeCycler.h"
#include "game/field/TileTypeSwapper.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/GameController.h"
#include "game/progress/TutorialManager.h"

namespace game {

engine::Ref<TileFieldGenerator> TileFieldGenerator::instance;

void TileFieldGenerator::Describe(engine::ClassBuilder<TileFieldGenerator>& b) {
  b.Name("TileFieldGenerator")
      .Field("tileTypeSwapper", &TileFieldGenerator::tileTypeSwapper)
      .Field("tileRemover", &TileFieldGenerator::tileRemover)
      .Field("tileSorter", &TileFieldGenerator::tileSorter)
      .Field("tileTypeCollector", &TileFieldGenerator::tileTypeCollector)
      .Field("randomTileChanger", &TileFieldGenerator::randomTileChanger)
      .Field("tileTypeCycler", &TileFieldGenerator::tileTypeCycler)
      .Field("width", &TileFieldGenerator::width).Within(1, kMaxSide)
      .Field("depth", &TileFieldGenerator::depth).Within(1, kMaxSide)
      .Field("spacing", &TileFieldGenerator::spacing)
      .Field("tilePrefab", &TileFieldGenerator::tilePrefab)
      .Field("tileConfig", &TileFieldGenerator::tileConfig)
      .Field("difficultyManager", &TileFieldGenerator::difficultyManager)
      .Field("flyTilePool", &TileFieldGenerator::flyTilePool)
      .Field("availableColorTileTypes", &TileFieldGenerator::availableColorTileTypes)
      .Field("tileClickCounter", &TileFieldGenerator::tileClickCounter)
      .Field("tileClickLevelCounter", &TileFieldGenerator::tileClickLevelCounter)
      .Method("GenerateField", &TileFieldGenerator::GenerateField)
      .Method("ReturnAllTilesToPool", &TileFieldGenerator::ReturnAllTilesToPool)
      .Method("UpdateAvailableTileTypes", &TileFieldGenerator::UpdateAvailableTileTypes);
}

// ---------------------------------------------------------------------------------------------
// Set-up

void TileFieldGenerator::OnCreated() { instance = this; }

void TileFieldGenerator::OnFirstFrame() {
  if (!tilePrefab) return;
  // The size is read once, here: a 10 by 10 field asks for 100 tiles, and a later change of width
  // or depth does not rebuild the pool.
  tilePool_ = std::make_unique<ObjectPool<TileItem>>(*tilePrefab, width * depth, &GetTransform());
}

// ---------------------------------------------------------------------------------------------
// Palette

void TileFieldGenerator::UpdateAvailableTileTypes() {
  // Without a catalogue or a difficulty the palette stays as it was.
  if (!tileConfig || !difficultyManager) return;
  std::vector<std::string> colours = tileConfig->GetColorTileTypes();
  const int c = static_cast<int>(colours.size());
  totalColorTileTypes = c;
  const float t = difficultyManager->DifficultyFraction();
  // Interpolates from kMinPalette to the full colour count: with 8 colours and a fraction of 0.4,
  // 3 + 5 * 0.4 gives a palette of 5.
  const float v = static_cast<float>(kMinPalette) + static_cast<float>(c - kMinPalette) * t;
  // A catalogue with fewer than kMinPalette colours starts above its own size, for example 3 with
  // only 2 colours; the clamp stops resize from padding the palette with empty strings.
  const int n = std::clamp(engine::Mathf::RoundToInt(v), 0, c);
  colours.resize(static_cast<size_t>(n));
  availableColorTileTypes = std::move(colours);
  currentAvailableTileTypes = static_cast<int>(availableColorTileTypes.size());
}

const std::string& TileFieldGenerator::GetRandomTileType() const {
  // The method returns a reference, so the empty answer needs a string that outlives the call.
  static const std::string kNone;
  if (availableColorTileTypes.empty()) return kNone;
  // Relies on Range leaving out its upper bound, since that index would be one past the end.
  const int i = engine::Random::Range(0, static_cast<int>(availableColorTileTypes.size()));
  return availableColorTileTypes[static_cast<size_t>(i)];
}

// ---------------------------------------------------------------------------------------------
// Dealing

void TileFieldGenerator::StopClear() {
  if (!clear_) return;
  StopRoutine(clear_);
  clear_ = {};
  // A routine that is stopped midway does not reach its own reset of the flag, so it is lowered
  // here.
  isReturningTiles = false;
}

void TileFieldGenerator::StopSwapping() {
  if (TileTypeSwapper* swapper = tileTypeSwapper.Get()) swapper->StopSwapping();
}

void TileFieldGenerator::GenerateField() {
  if (!tilePrefab || !tileConfig || !difficultyManager) return;
  // The clear works from a list of cells taken at its start and would go on emptying the new field
  // if it were left running.
  StopClear();
  StopSwapping();
  // Must come before any tile is made, because CreateTileAt draws its type from this palette.
  UpdateAvailableTileTypes();
  // The old tiles are walked with the sizes of the last deal, as width and depth may have been
  // changed since.
  if (HasGrid() && tilePool_)
    for (int x = 0; x < gridWidth_; ++x)
      for (int z = 0; z < gridDepth_; ++z)
        if (TileItem*& tile = Cell(x, z)) {
          tilePool_->Return(tile);
          tile = nullptr;
        }
  // From here on the grid sizes are fixed until the next deal; index and bounds checks use them
  // and not width and depth. A negative size becomes 0 and gives an empty grid.
  gridWidth_ = std::max(0, width);
  gridDepth_ = std::max(0, depth);
  tileGrid_.assign(static_cast<size_t>(gridWidth_) * static_cast<size_t>(gridDepth_), nullptr);
  for (int x = 0; x < gridWidth_; ++x)
    for (int z = 0; z < gridDepth_; ++z) CreateTileAt(x, z);
}

bool TileFieldGenerator::CreateTileAt(int x, int z) {
  if (!tilePool_) return false;
  // Each failure below leaves the cell null, and GenerateField simply goes on to the next one.
  TileItem* tile = tilePool_->Get();
  if (!tile) return false;
  tile->GetTransform().SetLocalPosition(
      engine::Vector3(spacing * static_cast<float>(x), 0.f, spacing * static_cast<float>(z)));
  const std::string& type = GetRandomTileType();
  // An empty type means an empty palette. The tile goes back to the pool here because it is not in
  // the grid yet, and nothing else would return it.
  if (type.empty() || !tile->SetType(type)) {
    tilePool_->Return(tile);
    return false;
  }
  Cell(x, z) = tile;
  // A tile that comes back from the pool may already carry a collider, so one is added only when
  // there is none.
  if (!tile->Owner().GetComponent<engine::Collider>()) tile->Owner().AddComponent<engine::BoxCollider>();
  PlaceTile(*tile, x, z);
  return true;
}

// The tile's press names the cell it occupies now.
void TileFieldGenerator::PlaceTile(TileItem& tile, int x, int z) {
  // The cell is recorded before the early return, since a tile whose press is already bound still
  // has to learn its new place; the callback reads it at press time.
  tile.Place({x, z});
  if (tile.PressBound()) return;
  ClickDetector* detector = tile.Owner().GetComponent<ClickDetector>();
  if (!detector) detector = &tile.Owner().AddComponent<ClickDetector>();
  // The press and the tile live and die on one object.
  detector->OnClickCallback = [this, placed = &tile] {
    const TileCell cell = placed->PlacedCell();
    HandleTileClick(cell.x, cell.z);
  };
  tile.MarkPressBound();
}

// ---------------------------------------------------------------------------------------------
// Queries

TileItem* TileFieldGenerator::TileAt(int x, int z) const {
  // Before the first deal both sizes are 0, so this test also covers a missing grid.
  if (!InGrid(x, z)) return nullptr;
  // Tiles are stored column by column: with a depth of 10, cell (2, 3) is at index 23. Cell uses
  // the same formula but has no bounds check.
  return tileGrid_[static_cast<size_t>(x) * static_cast<size_t>(gridDepth_) + z];
}

engine::Vector3 TileFieldGenerator::CellWorldPosition(int x, int z) const {
  return GetTransform().TransformPoint(
      engine::Vector3(spacing * static_cast<float>(x), 0.f, spacing * static_cast<float>(z)));
}

// A tile exactly at its cell under the field has that world position, worked out the same way and
// most of the time known already (its visual asked for it while gliding in).
engine::Vector3 TileFieldGenerator::RemovedCellPosition(int x, int z) const {
  const engine::Vector3 local(spacing * static_cast<float>(x), 0.f, spacing * static_cast<float>(z));
  if (const TileItem* tile = TileAt(x, z)) {
    const engine::Transform& t = tile->GetTransform();
    // The cached position is used only if the tile is still a child of the field and its local
    // position equals the cell's bit for bit. A tile caught off its cell falls through, so the
    // result is the cell's position either way.
    if (t.Parent() == &GetTransform() && engine::Mathf::SameBits(t.localPosition, local)) return t.Position();
  }
  return GetTransform().TransformPoint(local);
}

engine::Vector3 TileFieldGenerator::GetWorldPositionForTile(int x, int z) const {
  // Gives the tile's actual position, which may be off its cell while it moves;
  // RemovedCellPosition gives the cell's instead.
  if (TileItem* tile = TileAt(x, z)) return tile->GetTransform().Position();
  return CellWorldPosition(x, z);
}

std::string TileFieldGenerator::GetTileTypeWithoutLock() {
  std::vector<std::string> types;
  for (int x = 0; x < gridWidth_; ++x)
    for (int z = 0; z < gridDepth_; ++z)
      if (TileItem* tile = TileAt(x, z)) {
        const std::string& t = tile->GetTileType();
        // Each type is listed once, so the draw below does not favour types with many tiles.
        if (!t.empty() && std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
      }
  const std::vector<std::string> claimed = LockRegistry::Instance->GetRegisteredLockTypes();
  // With red, blue and skull on the field and a lock registered for red, the draw is between blue
  // and skull; special types are not left out.
  std::erase_if(types, [&](const std::string& t) { return std::find(claimed.begin(), claimed.end(), t) != claimed.end(); });
  if (types.empty()) return {};
  return types[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(types.size())))];
}

engine::SceneObject* TileFieldGenerator::FindNearestStickman(const engine::Vector3& position) const {
  engine::SceneObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (engine::SceneObject* o : GetScene()->FindObjectsWithTag(kStickmanTag)) {
    const float d = engine::Vector3::Distance(o->transform.Position(), position);
    // The strict comparison keeps the first object found when distances are equal; no tagged
    // object gives null.
    if (!best || d < bestDistance) {
      best = o;
      bestDistance = d;
    }
  }
  return best;
}

// ---------------------------------------------------------------------------------------------
// Taps

void TileFieldGenerator::HandleTileClick(int clickedX, int clickedZ) {
  TileItem* tapped = TileAt(clickedX, clickedZ);
  if (!tapped) return;
  // A copy, because the removal returns this tile to the pool, where it can be handed out again
  // with another type.
  const std::string type = tapped->GetTileType();
  // The group keeps its room from one tap to the next (taken for the tap: a tap inside one makes its own).
  std::vector<TileCell> group;
  group.swap(group_);
  CollectConnectedTiles(clickedX, clickedZ, type, group);
  // The group's cells are emptied and refilled in here, so listeners of the event below already
  // see the new tiles at those coordinates.
  RemoveAndShiftTiles(group, type);
  OnTileClicked.Raise(clickedX, clickedZ, group);
  group_.swap(group);
  // Read before the increment: counting from 0, the third tap is the one that finds 2 here.
  if (tileClickCounter == 2) GameController::Instance->tutorialManager->HideTutorial("start");
  ++tileClickCounter;
  ++tileClickLevelCounter;
  engine::Haptics::Play(engine::HapticType::Medium);
}

std::vector<TileCell> TileFieldGenerator::FindConnectedTiles(int startX, int startZ, const std::string& tileType) const {
  std::vector<TileCell> group;
  CollectConnectedTiles(startX, startZ, tileType, group);
  return group;
}

void TileFieldGenerator::CollectConnectedTiles(int startX, int startZ, const std::string& tileType,
                                               std::vector<TileCell>& group) const {
  // The start cell goes through the same tests as its neighbours, so a start outside the grid, on
  // an empty cell or on another type leaves the group empty.
  group.clear();
  if (!HasGrid()) return;
  group.reserve(std::min<size_t>(tileGrid_.size(), kTypicalGroup));  // one allocation for most groups
  // The group is its own queue: a cell joins when first reached, so none is queued twice and the
  // group comes out in the order the search reached it. A bitmap answers "already in it" without a
  // search; it keeps its room from one tap to the next (taken for the search, so a search started
  // from inside one makes its own).
  std::vector<char> inGroup;
  inGroup.swap(searchVisited_);
  inGroup.assign(tileGrid_.size(), 0);
  // The tapped cell (step 0), then each cell of the group in turn with its neighbours right, left,
  // up and down (steps 1 to 4): one loop, so that the test stays inline.
  static constexpr TileCell kSteps[] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  const size_t typeSize = tileType.size();
  TileCell from{startX, startZ};
  for (size_t step = 0, head = 0;;) {
    const int x = from.x + kSteps[step].x, z = from.z + kSteps[step].z;
    if (InGrid(x, z)) {
      const size_t i = static_cast<size_t>(x) * static_cast<size_t>(gridDepth_) + z;
      const TileItem* tile = tileGrid_[i];
      if (!inGroup[i] && tile) {
        const std::string& type = tile->GetTileType();
        // Comparing the lengths first rejects many types cheaply and keeps memcmp within both
        // strings.
        if (type.size() == typeSize && std::memcmp(type.data(), tileType.data(), typeSize) == 0) {
          inGroup[i] = 1;
          group.push_back({x, z});
        }
      }
    }
    // True after the start cell (step 1) and after a cell's four neighbours (step 5). For a pair
    // (4, 4), (5, 4): step 0 adds the first and it becomes from, with head 1; its right neighbour
    // is added; at step 5 the second becomes from, with head 2; it adds nothing, and head equal to
    // the group size 2 ends the search. A start that failed ends it at once with 0 equal to 0.
    if (++step == std::size(kSteps) || step == 1) {
      if (head == group.size()) break;
      from = group[head++];  // by value: the group grows
      step = 1;
    }
  }
  searchVisited_.swap(inGroup);
}

void TileFieldGenerator::RemoveAndShiftTiles(const std::vector<TileCell>& tilesToRemove,
                                             const std::string& removedTileType) {
  // Handed on to the flights, which read them at once; the room is kept (taken for the call).
  std::vector<engine::Vector3> positions;
  positions.swap(positions_);
  positions.clear();
  engine::Vector3 sum;
  for (const TileCell& c : tilesToRemove) {
    // Positions are taken while the tiles are still in the grid; ReturnRemovedAndShift gives them
    // away at the end.
    positions.push_back(RemovedCellPosition(c.x, c.z));
    sum += positions.back();
  }
  // The test for an empty list avoids a division by zero.
  const engine::Vector3 centre =
      tilesToRemove.empty() ? engine::Vector3::Zero() : sum / static_cast<float>(tilesToRemove.size());

  // Nearest to the group's centre; the first among equals.
  engine::SceneObject* target = nullptr;
  // Skulls skip the lock search and go to the nearest stickman, or fall if there is none.
  if (removedTileType == kSkullType) {
    target = FindNearestStickman(centre);
  } else {
    float bestDistance = std::numeric_limits<float>::infinity();
    std::vector<engine::SceneObject*> locks;
    locks.swap(locks_);
    LockRegistry::Instance->CollectLocksForType(removedTileType, locks);
    for (engine::SceneObject* o : locks) {
      const Lock* lock = o ? o->GetComponent<Lock>() : nullptr;
      // An inactive lock is no target, so tiles can fall even though a lock of their type is
      // registered.
      if (!lock || !lock->active) continue;
      const float d = engine::Vector3::Distance(o->transform.Position(), centre);
      if (!target || d < bestDistance) {
        target = o;
        bestDistance = d;
      }
    }
    locks_.swap(locks);
  }
  if (target)
    flyTilePool->CreateFlyTiles(positions, removedTileType, target);
  else
    flyTilePool->CreateFallingTiles(positions, removedTileType);
  // Given back before the removal event is raised below, so a removal started by a listener can
  // use this buffer again.
  positions_.swap(positions);
  ReturnRemovedAndShift(tilesToRemove, removedTileType);
}

// Ends like RemoveAndShiftTiles but looks for no target, so the tiles fall even when a matching
// lock is active.
void TileFieldGenerator::RemoveAndShiftTilesWithFallingOnly(const std::vector<TileCell>& tilesToRemove,
                                                            const std::string& removedTileType) {
  std::vector<engine::Vector3> positions;
  positions.swap(positions_);
  positions.clear();
  for (const TileCell& c : tilesToRemove) positions.push_back(RemovedCellPosition(c.x, c.z));
  flyTilePool->CreateFallingTiles(positions, removedTileType);
  positions_.swap(positions);
  ReturnRemovedAndShift(tilesToRemove, removedTileType);
}

// The end of both removals: tiles back to the pool, the removal reported, touched columns closed up
// and refilled, in the order the columns were first reached.
void TileFieldGenerator::ReturnRemovedAndShift(const std::vector<TileCell>& tilesToRemove,
                                               const std::string& removedTileType) {
  std::vector<int> columns;
  columns.swap(columns_);
  columns.clear();
  for (const TileCell& c : tilesToRemove) {
    if (!InGrid(c.x, c.z)) continue;
    // A cell listed twice is harmless: the second visit finds null and returns nothing to the
    // pool.
    if (TileItem*& tile = Cell(c.x, c.z)) {
      if (tilePool_) tilePool_->Return(tile);
      tile = nullptr;
    }
    // The column is noted even if its cell was already empty, so that hole is filled as well.
    if (std::find(columns.begin(), columns.end(), c.x) == columns.end()) columns.push_back(c.x);
  }
  // Listeners run while the removed cells are still empty, before any column moves. The count is
  // the length of the list as passed in, including empty or repeated cells.
  OnTileGroupRemoved.Raise(static_cast<int>(tilesToRemove.size()), removedTileType);
  for (int column : columns) ShiftTilesInColumn(column);
  columns_.swap(columns);
}

// Survivors move up towards the last row keeping their order; new tiles fill the lowest rows. A
// tile that stays in its cell (the unbroken run at the top) keeps its press, which is bound once.
void TileFieldGenerator::ShiftTilesInColumn(int column) {
  if (column < 0 || column >= gridWidth_) return;
  std::vector<TileItem*> tiles;
  tiles.swap(columnTiles_);
  tiles.clear();
  // Collects from the last row down, so the list starts with the tile that must end up on top.
  // With depth 5 and tiles a, b, c in rows 0, 1 and 3, it holds c, b, a, and two new tiles n1 and
  // n2 are appended. The placing loop reads it from the back: n2, n1, a, b, c for rows 0 to 4.
  for (int z = gridDepth_ - 1; z >= 0; --z)
    if (TileItem*& tile = Cell(column, z)) {
      tiles.push_back(tile);
      tile = nullptr;
    }
  const int missing = gridDepth_ - static_cast<int>(tiles.size());
  for (int i = 0; i < missing; ++i) {
    TileItem* fresh = tilePool_ ? tilePool_->Get() : nullptr;
    // When the pool has nothing to give, the list stays short and the lowest rows are left empty
    // by the size test below.
    if (!fresh) continue;
    fresh->SetType(GetRandomTileType());
    tiles.push_back(fresh);
  }
  // Every position is set, also of the tiles that stay: the spacing may have changed since.
  for (int i = 0; i < gridDepth_; ++i) {
    const int from = gridDepth_ - 1 - i;
    if (from >= static_cast<int>(tiles.size())) continue;
    TileItem* tile = tiles[static_cast<size_t>(from)];
    tile->GetTransform().SetLocalPosition(
        engine::Vector3(spacing * static_cast<float>(column), 0.f, spacing * static_cast<float>(i)));
    Cell(column, i) = tile;
    if (TileItemVisual* visual = tile->itemVisual.Get()) visual->Restart();
    // Renews the cell stored in the tile; without this a moved tile would report its old row when
    // pressed.
    PlaceTile(*tile, column, i);
  }
  columnTiles_.swap(tiles);
}

// ---------------------------------------------------------------------------------------------
// Staged clear

void TileFieldGenerator::ReturnAllTilesToPool() {
  // Ends a clear that is already running, so two routines do not empty the same grid.
  StopClear();
  StopSwapping();
  // The handle is what lets StopClear end the routine between batches.
  clear_ = StartRoutine(ReturnTilesRoutine());
}

engine::Routine TileFieldGenerator::ReturnTilesRoutine() {
  isReturningTiles = true;
  if (!HasGrid()) {
    isReturningTiles = false;
    co_return;
  }
  std::vector<TileCell> remaining;
  // The occupied cells are listed once. Taps during the waits can change what they hold, so each
  // batch looks at its cells again.
  for (int x = 0; x < gridWidth_; ++x)
    for (int z = 0; z < gridDepth_; ++z)
      if (TileAt(x, z)) remaining.push_back({x, z});
  std::vector<TileCell> picked;
  std::vector<std::pair<engine::Vector3, std::string>> noted;
  std::vector<engine::Vector3> one(1);
  while (true) {
    // Lowering isReturningTiles from outside also ends the clear, at the start of the next batch.
    if (remaining.empty() || !isReturningTiles) {
      isReturningTiles = false;
      co_return;
    }
    const int k = engine::Random::Range(3, 10);
    // Batches hold 3 to 9 tiles, and the last takes what is left. A full field of 100 therefore
    // needs between 12 and 34 batches.
    const int count = std::min(k, static_cast<int>(remaining.size()));
    picked.clear();
    for (int i = 0; i < count; ++i) {
      const int at = engine::Random::Range(0, static_cast<int>(remaining.size()));
      picked.push_back(remaining[static_cast<size_t>(at)]);
      // Taking the cell out of the list means that no cell is picked twice.
      remaining.erase(remaining.begin() + at);
    }
    noted.clear();
    // Position and type are copied before any tile of the batch goes back to the pool.
    for (const TileCell& c : picked)
      if (TileItem* tile = TileAt(c.x, c.z)) noted.emplace_back(RemovedCellPosition(c.x, c.z), tile->GetTileType());
    for (const auto& [position, type] : noted) {
      // A call takes a single type for all its positions, so each tile of a mixed batch gets its
      // own call with this one-element list.
      one[0] = position;
      flyTilePool->CreateFallingTiles(one, type);
    }
    // Cell is used without a bounds check, which holds because only GenerateField resizes the grid
    // and it stops this routine first. Unlike a tap, the clear neither refills columns nor raises
    // OnTileGroupRemoved.
    for (const TileCell& c : picked)
      if (TileItem*& tile = Cell(c.x, c.z)) {
        if (tilePool_) tilePool_->Return(tile);
        tile = nullptr;
      }
    co_await engine::WaitSeconds(kClearBatchDelay);
  }
}

// ---------------------------------------------------------------------------------------------
// Dump

void TileFieldGenerator::DumpState(nlohmann::json& out) const {
  nlohmann::json rows = nlohmann::json::array();
  // The output goes row by row, starting at z = 0, although the grid is stored by column; an empty
  // cell becomes null, so positions in a row still match columns.
  for (int z = 0; z < gridDepth_; ++z) {
    nlohmann::json row = nlohmann::json::array();
    for (int x = 0; x < gridWidth_; ++x) {
      const TileItem* tile = TileAt(x, z);
      row.push_back(tile ? nlohmann::json(tile->GetTileType()) : nlohmann::json(nullptr));
    }
    rows.push_back(std::move(row));
  }
  out["rows"] = std::move(rows);
  out["palette"] = availableColorTileTypes;
  out["tileClickCounter"] = tileClickCounter;
  out["tileClickLevelCounter"] = tileClickLevelCounter;
  out["isReturningTiles"] = isReturningTiles;
}

}  // namespace game

/*
 * Runs a grid of coloured tiles: builds it, takes presses, removes the connected group of one
 * type, packs the columns and refills them. A press goes from OnTileClicked to RemoveMatchingTiles
 * or HandleSpecialTile, then to ShiftTilesDown, which ends in ValidateGrid. Tile and cell point at
 * each other, and PlaceInSlot and EmptySlot keep both ends and the stray count in step. Work
 * spread over frames runs in routines that carry a HeldTile, because a pooled tile may be handed
 * out again between frames. OnFirstFrame must run before CreateGrid, which does nothing until the
 * cells exist.
 */
#include "game/automatch/AutoMatchGridManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Haptics.h"
#include "game/automatch/AutoTile.h"
#include "game/automatch/GridIntegrityManager.h"
#include "game/automatch/SpecialTiles.h"
#include "game/automatch/TilePool.h"
#include "game/field/FlyTile.h"
#include "game/field/Lock.h"
#include "game/field/LockRegistry.h"
#include "game/progress/DifficultyManager.h"
#include "game/progress/GameController.h"
#include "game/progress/TutorialManager.h"
#include "game/rescue/PatienceManager.h"

namespace game {

void AutoMatchGridManager::Describe(engine::ClassBuilder<AutoMatchGridManager>& b) {
  b.Name("AutoMatchGridManager")
      .Field("tileConfig", &AutoMatchGridManager::tileConfig)
      .Field("gridWidth", &AutoMatchGridManager::gridWidth).Within(1, kMaxGridSide)
      .Field("gridHeight", &AutoMatchGridManager::gridHeight).Within(1, kMaxGridSide)
      .Field("tileSize", &AutoMatchGridManager::tileSize)
      .Field("spawnDepth", &AutoMatchGridManager::spawnDepth)
      .Field("areTilesBlocked", &AutoMatchGridManager::areTilesBlocked)
      .Field("activeColorTileTypesCount", &AutoMatchGridManager::activeColorTileTypesCount)
      .Field("isResetting", &AutoMatchGridManager::isResetting)
      .Field("difficultyManager", &AutoMatchGridManager::difficultyManager)
      .Field("specialTiles", &AutoMatchGridManager::specialTiles)
      .Field("clickCooldown", &AutoMatchGridManager::clickCooldown)
      .Method("CreateGrid", &AutoMatchGridManager::CreateGrid)
      .Method("ResetGrid", &AutoMatchGridManager::ResetGrid)
      .Method("ClearGrid", &AutoMatchGridManager::ClearGrid)
      .Method("BlockTiles", &AutoMatchGridManager::BlockTiles)
      .Method("UnblockTiles", &AutoMatchGridManager::UnblockTiles)
      .Method("ValidateGrid", &AutoMatchGridManager::ValidateGrid)
      .Method("SetActiveColorTileTypesCount", &AutoMatchGridManager::SetActiveColorTileTypesCount);
}

AutoMatchGridManager::HeldTile::HeldTile(AutoTile* t) : tile(t), generation(t ? t->Generation() : 0) {}

// The object can outlive its stay on the grid, so a live reference alone proves little. Held at
// generation 4, a tile whose generation has moved on to 5 gives null here, and a routine still
// carrying it lets go instead of moving a tile that now serves elsewhere.
AutoTile* AutoMatchGridManager::HeldTile::Get() const {
  AutoTile* t = tile.Get();
  return t && !t->Owner().IsDestroyed() && t->Generation() == generation ? t : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void AutoMatchGridManager::OnFirstFrame() {
  if (!tileConfig) engine::Log::Error("AutoMatchGridManager: '{0}' has no tile catalogue", Owner().Path());
  tilePool = &Owner().AddComponent<TilePool>();
  tilePool->Initialize(tileConfig, this);
  const int colours = tileConfig ? static_cast<int>(tileConfig->colorTiles.size()) : 0;
  // The upper bound is applied last, so an empty catalogue gives 0 colours even though the lower
  // bound is 1; with 5 colours a setting of 9 becomes 5.
  activeColorTileTypesCount = std::min(std::max(activeColorTileTypesCount, 1), colours);
  UpdateActiveColorTileTypes();

  width_ = std::clamp(gridWidth, 0, kMaxGridSide);
  height_ = std::clamp(gridHeight, 0, kMaxGridSide);
  if (width_ != gridWidth || height_ != gridHeight)
    engine::Log::Warning("AutoMatchGridManager: a {0} x {1} grid is made {2} x {3}", gridWidth, gridHeight, width_,
                         height_);
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  // These three arrays share one slot index and must keep the same length: the cell, whether its
  // tile is counted as a stray, and the round in which a search last saw it.
  cells_.assign(n, Cell{});
  strayFlags_.assign(n, 0);
  visitStamp_.assign(n, 0);
  strays_ = 0;
  prepared_ = true;

  CreateTileContainer();
  CenterGrid();
  gridIntegrityManager = &Owner().AddComponent<GridIntegrityManager>();
}

void AutoMatchGridManager::UpdateActiveColorTileTypes() {
  activeColorTileTypes.clear();
  if (!tileConfig) return;
  const size_t n = std::min(static_cast<size_t>(std::max(activeColorTileTypesCount, 0)), tileConfig->colorTiles.size());
  activeColorTileTypes.assign(tileConfig->colorTiles.begin(), tileConfig->colorTiles.begin() + static_cast<long>(n));
}

void AutoMatchGridManager::CreateTileContainer() {
  engine::SceneObject& container = GetScene()->CreateObject("TileContainer", &GetTransform());
  container.transform.SetLocalRotation(engine::Quaternion::Identity());
  container.transform.SetLocalPosition(engine::Vector3::Zero());
  tileContainer = &container;
}

void AutoMatchGridManager::CenterGrid() {
  engine::Transform& t = GetTransform();
  engine::Vector3 p = t.localPosition;
  p.x = tileSize * 0.5f - tileSize * static_cast<float>(width_) * 0.5f;
  t.SetLocalPosition(p);
}

int AutoMatchGridManager::GetMaxColorTileTypesCount() const {
  return tileConfig ? static_cast<int>(tileConfig->colorTiles.size()) : 1;
}

void AutoMatchGridManager::SetActiveColorTileTypesCount(int count) {
  activeColorTileTypesCount = std::clamp(count, 1, std::max(GetMaxColorTileTypesCount(), 1));
  UpdateActiveColorTileTypes();
}

void AutoMatchGridManager::OnFrame() {
  if (engine::Input::KeyPressed(kClearKey)) ClearGrid();
  if (engine::Input::KeyPressed(kBuildKey)) CreateGrid();
  if (engine::Input::KeyPressed(kSpecialKey)) specialTiles->PlaceSpecialTiles();
}

void AutoMatchGridManager::OnRemoved() {
  if (TilePool* pool = tilePool.Get()) pool->ClearPool();
}

// ---------------------------------------------------------------------------------------------
// Cells

engine::SceneObject* AutoMatchGridManager::TileAt(int x, int z) const {
  if (!InGrid(x, z)) return nullptr;
  engine::SceneObject* o = cells_[static_cast<size_t>(Slot(x, z))].object.Get();
  return o && !o->IsDestroyed() ? o : nullptr;
}

AutoTile* AutoMatchGridManager::AutoTileAt(int x, int z) const {
  if (!TileAt(x, z)) return nullptr;
  return cells_[static_cast<size_t>(Slot(x, z))].tile.Get();
}

engine::Vector3 AutoMatchGridManager::CellLocalPosition(int x, int z) const {
  return {tileSize * static_cast<float>(x), 0.f, tileSize * static_cast<float>(z)};
}

engine::Transform* AutoMatchGridManager::ContainerTransform() const {
  engine::SceneObject* c = tileContainer.Get();
  return c ? &c->transform : nullptr;
}

bool AutoMatchGridManager::IsStray(const AutoTile& tile) const {
  const int slot = tile.heldSlot_;
  if (tile.heldBy_ != this || slot < 0 || slot >= static_cast<int>(cells_.size())) return false;
  // Undoes Slot: cells are stored column by column, so with height 8 slot 19 is x = 2, z = 3. A
  // tile in that slot naming other coordinates is a stray.
  return tile.gridX != slot / height_ || tile.gridZ != slot % height_;
}

// Adjusts the total by the difference from the flag stored last time, so repeated calls do not
// count a tile twice. A change to gridX or gridZ of a held tile has to be followed by this call,
// or strays_ goes out of date.
void AutoMatchGridManager::RefreshStray(const AutoTile& tile) {
  if (!Holds(tile)) return;
  const size_t slot = static_cast<size_t>(tile.heldSlot_);
  const uint8_t now = IsStray(tile) ? 1 : 0;
  strays_ += static_cast<int>(now) - static_cast<int>(strayFlags_[slot]);
  strayFlags_[slot] = now;
}

// Both directions have to agree. The tile's own slot number may outlive its stay there, when
// another tile has taken the cell.
bool AutoMatchGridManager::Holds(const AutoTile& tile) const {
  const int slot = tile.heldSlot_;
  return tile.heldBy_ == this && slot >= 0 && slot < static_cast<int>(cells_.size()) &&
         cells_[static_cast<size_t>(slot)].tile.Get() == &tile;
}

void AutoMatchGridManager::EmptySlot(int slot) {
  if (slot < 0 || slot >= static_cast<int>(cells_.size())) return;
  Cell& cell = cells_[static_cast<size_t>(slot)];
  strays_ -= strayFlags_[static_cast<size_t>(slot)];
  strayFlags_[static_cast<size_t>(slot)] = 0;
  if (AutoTile* t = cell.tile.Get(); t && t->heldBy_ == this && t->heldSlot_ == slot) {
    t->heldBy_ = nullptr;
    t->heldSlot_ = -1;
  }
  cell = Cell{};
}

// The caller must pass a slot inside the grid. A previous occupant is unlinked but neither pooled
// nor destroyed, so a caller that wants it returned must do that first.
void AutoMatchGridManager::PlaceInSlot(int slot, engine::SceneObject& object, AutoTile* tile) {
  EmptySlot(slot);
  // A tile stands in one cell at a time, so moving it clears the old cell before the links are
  // rewritten.
  if (tile && tile->heldBy_ == this && tile->heldSlot_ != slot) EmptySlot(tile->heldSlot_);
  Cell& cell = cells_[static_cast<size_t>(slot)];
  cell.object = &object;
  cell.tile = tile;
  if (!tile) return;
  tile->heldBy_ = this;
  tile->heldSlot_ = slot;
  RefreshStray(*tile);
}

void AutoMatchGridManager::SetCell(int x, int z, engine::SceneObject* object) {
  if (!InGrid(x, z)) return;
  if (!object) {
    EmptySlot(Slot(x, z));
    return;
  }
  PlaceInSlot(Slot(x, z), *object, object->GetComponent<AutoTile>());
}

void AutoMatchGridManager::ReleaseCell(AutoTile& tile) {
  if (Holds(tile)) {
    EmptySlot(tile.heldSlot_);
    return;
  }
  if (tile.heldBy_ == this) {
    tile.heldBy_ = nullptr;
    tile.heldSlot_ = -1;
  }
}

void AutoMatchGridManager::ReturnTileToPool(AutoTile& tile) {
  if (TilePool* pool = tilePool.Get())
    pool->ReturnTile(&tile.Owner(), tile.tileType);
  else
    ReleaseCell(tile);
}

void AutoMatchGridManager::RemoveTile(int x, int z) {
  if (!InGrid(x, z)) return;
  const int slot = Slot(x, z);
  if (engine::SceneObject* o = TileAt(x, z))
    if (AutoTile* t = cells_[static_cast<size_t>(slot)].tile.Get()) tilePool->ReturnTile(o, t->tileType);
  EmptySlot(slot);
}

void AutoMatchGridManager::DestroyCellObject(int x, int z) {
  if (!InGrid(x, z)) return;
  const int slot = Slot(x, z);
  engine::SceneObject* o = TileAt(x, z);
  // Routines that took the tile along let it go, as if it had been pooled.
  if (AutoTile* t = cells_[static_cast<size_t>(slot)].tile.Get()) ++t->generation_;
  EmptySlot(slot);
  if (o) GetScene()->Destroy(*o);
}

void AutoMatchGridManager::ReturnAllCellTiles() {
  for (int x = 0; x < width_; ++x)
    for (int z = 0; z < height_; ++z) RemoveTile(x, z);
}

// ---------------------------------------------------------------------------------------------
// Building, resetting and clearing

void AutoMatchGridManager::SetIsResetting(bool value) {
  // Listeners hear about changes, not repeated settings. ClearGrid and the end of a build write
  // the field directly and raise nothing.
  if (value == isResetting) return;
  isResetting = value;
  OnIsResettingChanged.Raise(value);
}

void AutoMatchGridManager::StopClear() {
  for (const engine::RoutineHandle& h : drops_) StopRoutine(h);
  drops_.clear();
  if (clear_) StopRoutine(clear_);
  clear_ = {};
}

void AutoMatchGridManager::CreateGrid() {
  if (!prepared_) return;
  // SpawnNewTile refuses to work during a reset, so the flag has to fall before the build starts.
  // Presses blocked by ResetGrid stay blocked until the build ends.
  SetIsResetting(false);
  // A clear still dropping tiles would return them after the build took over their cells.
  StopClear();
  ReturnAllCellTiles();
  // Counted before the first spawn, because the build uses this budget up tile by tile.
  UpdateTileTypeCounts();
  StartRoutine(CreateGridSequentially());
}

engine::Routine AutoMatchGridManager::CreateGridSequentially() {
  for (int x = 0; x < width_; ++x)
    for (int z = 0; z < height_; ++z) {
      SpawnNewTile(x, z, true);
      co_await engine::WaitSeconds(delayBetweenTiles);
    }
  isResetting = false;
  areTilesBlocked = false;
}

// Listeners see isResetting go up and come down again within the call. With createNewGrid false
// the tiles stay blocked afterwards, until something such as a later build lowers areTilesBlocked.
void AutoMatchGridManager::ResetGrid(bool createNewGrid) {
  SetIsResetting(true);
  areTilesBlocked = true;
  if (!prepared_) return;
  StopClear();
  ReturnAllCellTiles();
  if (createNewGrid)
    CreateGrid();
  else
    SetIsResetting(false);
}

void AutoMatchGridManager::ClearGrid() {
  // The clear itself does not lower this flag, so the emptied grid is not refilled and takes no
  // presses until a build or a reset lowers it.
  isResetting = true;
  if (!prepared_) return;
  StopClear();
  clear_ = StartRoutine(ClearGridIndependently());
}

engine::Routine AutoMatchGridManager::ClearGridIndependently() {
  std::vector<engine::RoutineHandle> started;
  for (int x = 0; x < width_; ++x)
    for (int z = 0; z < height_; ++z)
      if (AutoTile* t = AutoTileAt(x, z)) started.push_back(StartRoutine(SinkTile(HeldTile(t), true)));
  // Copied to the member so that StopClear can stop the drops while this routine is still waiting
  // for them.
  drops_ = started;
  while (std::any_of(started.begin(), started.end(), [this](engine::RoutineHandle h) { return IsRoutineRunning(h); }))
    co_await engine::NextFrame();
  drops_.clear();
  // Whatever a tool put in while the tiles dropped goes back with them: no cell is forgotten.
  ReturnAllCellTiles();
  clear_ = {};
}

// With clearing set, the tile keeps its cell and falls after a random delay, so the grid empties
// unevenly. Otherwise the caller takes it out of its cell, and it is recorded in sinking_ for the
// state dump. The tile is fetched again through held after each wait, since it can be pooled in
// between.
engine::Routine AutoMatchGridManager::SinkTile(HeldTile held, bool clearing) {
  AutoTile* tile = held.Get();
  if (!tile) co_return;
  if (!clearing) {
    std::erase_if(sinking_, [](const HeldTile& h) { return !h.Get(); });
    sinking_.push_back(held);
  }
  const float depth = clearing ? kDropDepth : kSinkDepth;
  const float duration = clearing ? kDropDuration : kSinkDuration;
  const engine::Vector3 start = tile->GetTransform().localPosition;
  const engine::Vector3 end = start + engine::Vector3(0.f, -depth, 0.f);
  if (clearing) co_await engine::WaitSeconds(engine::Random::Range(0.f, kDropDelayMax));
  float elapsed = 0.f;
  while (elapsed < duration) {
    tile = held.Get();
    if (!tile) co_return;  // pooled meanwhile (a slide that saw the clear), or destroyed
    elapsed += engine::Time::deltaTime;
    tile->GetTransform().SetLocalPosition(
        engine::Vector3::Lerp(start, end, engine::Mathf::Clamp01(elapsed / duration)));
    co_await engine::NextFrame();
  }
  if ((tile = held.Get())) ReturnTileToPool(*tile);
}

// ---------------------------------------------------------------------------------------------
// Placing tiles

void AutoMatchGridManager::SpawnNewTile(int x, int z, bool smoothAppear) {
  if (isResetting || !InGrid(x, z)) return;
  // A tile that names this cell is left as it is, and so is an object without an AutoTile. A stray
  // goes back to the pool and its cell is filled anew. Overlapping refills therefore do not put
  // two tiles in one cell.
  if (TileAt(x, z)) {
    const AutoTile* t = AutoTileAt(x, z);
    if (!t || (t->gridX == x && t->gridZ == z)) return;
    RemoveTile(x, z);
  }
  engine::Vector3 local = CellLocalPosition(x, z);
  if (smoothAppear) local.z += spawnDepth;
  const TileConfig::TileTypeConfig* record = ChooseTileType();
  if (!record) return;
  // Copied because the record may point into activeColorTileTypes, which a change of the colour
  // count rebuilds.
  const std::string key = record->tileType;
  engine::SceneObject* tile =
      tilePool->GetTile(key, engine::Vector3::Zero(), engine::Quaternion::Euler(kSpawnTilt, 0.f, 0.f));
  if (!tile) return;
  tile->transform.SetParent(ContainerTransform(), true);
  tile->transform.SetLocalPosition(local);
  AutoTile* autoTile = tile->GetComponent<AutoTile>();
  if (!autoTile) {
    engine::Log::Error("The spawned tile does not have an AutoTile component!");
    tilePool->ReturnTile(tile, key);
    return;
  }
  // The coordinates are set before the tile enters its slot, so that PlaceInSlot does not count it
  // as a stray.
  autoTile->Initialize(x, z, this, tileConfig, key);
  PlaceInSlot(Slot(x, z), *tile, autoTile);
  if (smoothAppear) autoTile->MoveToPlaceLocal(CellLocalPosition(x, z), engine::Ease::OutBack);
}

// ---------------------------------------------------------------------------------------------
// The tile budget

std::vector<Lock*> AutoMatchGridManager::FindActiveLocks() const {
  std::vector<Lock*> locks;
  LockRegistry* registry = LockRegistry::Instance.Get();
  if (!registry) return locks;
  // The registry holds every lock that has taken a type, so the build walks no scene.
  for (const std::string& type : registry->GetRegisteredLockTypes())
    for (engine::SceneObject* o : registry->GetLocksForType(type))
      if (Lock* lock = o ? o->GetComponent<Lock>() : nullptr; lock && lock->active) locks.push_back(lock);
  return locks;
}

// Adds up keys by type in order of first appearance: red locks needing 3 and 2 give one red entry
// of 5. A vector keeps that order, and the budget is dealt out along it.
AutoMatchGridManager::TileTypeCounts AutoMatchGridManager::GetLockKeyRequirements(const std::vector<Lock*>& locks) {
  TileTypeCounts requirements;
  for (const Lock* lock : locks) {
    if (!lock || lock->TypeLock().empty()) continue;
    auto it = std::find_if(requirements.begin(), requirements.end(),
                           [&](const auto& e) { return e.first == lock->TypeLock(); });
    if (it == requirements.end())
      requirements.emplace_back(lock->TypeLock(), lock->needKeys);
    else
      it->second += lock->needKeys;
  }
  return requirements;
}

// Gives the place of the colour count in the difficulty range: 5 in a range of 3 to 7 is 0.5.
// Counts outside the range fall below 0 or above 1, and the caller caps them. When both ends are
// equal the division is not finite, and the answer is 1 above that value and 0 otherwise.
float AutoMatchGridManager::ColorPosition(const DifficultyManager& difficulty) {
  const float count = static_cast<float>(difficulty.GetCurrentDifficultyLevel().colorCount);
  const engine::Vector2 range = difficulty.difficultyRange.colorCount;
  const float t = (count - range.x) / (range.y - range.x);
  if (std::isfinite(t)) return t;
  return count > range.x ? 1.f : 0.f;
}

AutoMatchGridManager::TileTypeCounts AutoMatchGridManager::CalculateTileTypeCounts(
    const TileTypeCounts& requirements) const {
  TileTypeCounts result;
  int remaining = width_ * height_;
  // Every lock type gets one tile while there are cells for it.
  for (const auto& [key, need] : requirements) {
    // On a grid with fewer cells than lock types, the later types get an entry of 0, which keeps
    // result and requirements at matching indexes.
    const int one = remaining > 0 ? 1 : 0;
    result.emplace_back(key, one);
    remaining -= one;
  }
  const float t = ColorPosition(difficultyManager.Require());
  // The share of the remaining cells meant for lock types: the easy share at or below the start of
  // the range, the hard share from its end on, and midway between them at t = 0.5.
  const float s = t < 0.f ? kEasyLockShare : kEasyLockShare + (kHardLockShare - kEasyLockShare) * std::min(t, 1.f);
  int64_t total = 0;
  for (const auto& [key, need] : requirements) total += need;
  // Locks whose keys are not drawn yet need nothing: no share of 0 / 0.
  if (total > 0) {
    // Each share is taken from what the earlier types left over. With 34 cells left, s = 0.5 and
    // needs of 6 and 3, the first type gets 0.5 * 6 / 9 * 34, rounded to 11; the second gets 0.5 *
    // 3 / 9 * 23, rounded to 4, and 19 cells stay for random colours.
    for (size_t i = 0; i < requirements.size(); ++i) {
      const float share = s * static_cast<float>(requirements[i].second) / static_cast<float>(total);
      const int n = std::clamp(engine::Mathf::RoundToInt(share * static_cast<float>(remaining)), 0, remaining);
      result[i].second += n;
      remaining -= n;
    }
  }
  // Fills the rest with evenly drawn active colours, which may be lock types too. Without active
  // colours the budget can stay short of the grid.
  while (remaining > 0 && !activeColorTileTypes.empty()) {
    const std::string& key =
        activeColorTileTypes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(activeColorTileTypes.size())))]
            .tileType;
    auto it = std::find_if(result.begin(), result.end(), [&](const auto& e) { return e.first == key; });
    if (it == result.end()) {
      result.emplace_back(key, 0);
      // Taken again because emplace_back may have moved the entries.
      it = result.end() - 1;
    }
    ++it->second;
    --remaining;
  }
  return result;
}

void AutoMatchGridManager::UpdateTileTypeCounts() {
  currentTileTypeCounts = CalculateTileTypeCounts(GetLockKeyRequirements(FindActiveLocks()));
}

// Draws evenly among the types with tiles left, whatever their counts: with red at 10 and blue at
// 1, both are equally likely next. Once the budget is spent, as in refills after a full build, the
// type is a random active colour. Null means nothing can be chosen, and the cell stays empty.
const TileConfig::TileTypeConfig* AutoMatchGridManager::ChooseTileType() {
  openKeys_.clear();
  for (size_t i = 0; i < currentTileTypeCounts.size(); ++i)
    if (currentTileTypeCounts[i].second > 0) openKeys_.push_back(i);
  if (openKeys_.empty()) {
    if (activeColorTileTypes.empty()) return nullptr;
    return &activeColorTileTypes[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(activeColorTileTypes.size())))];
  }
  auto& entry = currentTileTypeCounts[openKeys_[static_cast<size_t>(
      engine::Random::Range(0, static_cast<int>(openKeys_.size())))]];
  --entry.second;
  if (!tileConfig) return nullptr;
  if (const TileConfig::TileTypeConfig* special = tileConfig->GetConfigForTileType(entry.first, true)) return special;
  return tileConfig->GetConfigForTileType(entry.first, false);
}

// ---------------------------------------------------------------------------------------------
// Presses

void AutoMatchGridManager::OnTileClicked(AutoTile* clickedTile) {
  if (!clickedTile || areTilesBlocked || isResetting) return;
  // Measured from the last accepted press: with a cooldown of 0.5, a press at 10.3 after one at
  // 10.0 is refused. Refused presses do not restart the wait.
  if (engine::Time::time - lastClickTime < clickCooldown) return;
  // Sinking tiles, flying copies and tiles left behind stand in no cell: they take no press.
  if (!Holds(*clickedTile)) return;
  lastClickTime = engine::Time::time;
  GameController::Instance->tutorialManager->HideTutorial("start");
  OnTileClickedEvent.Raise(clickedTile);
  engine::Haptics::Play(engine::HapticType::Medium);
  // The repair on the event may have taken the pressed tile itself out of the grid.
  if (Holds(*clickedTile)) {
    if (tileConfig && tileConfig->GetConfigForTileType(clickedTile->tileType, true))
      HandleSpecialTile(clickedTile);
    else {
      std::vector<HeldTile> group;
      for (AutoTile* t : FindMatchingTiles(clickedTile)) group.emplace_back(t);
      StartRoutine(RemoveMatchingTiles(std::move(group)));
    }
  }
  gridIntegrityManager->CheckGridIntegrity(clickedTile);
}

// Works from the coordinates the tile names, not from its slot; AutoTileAt answers null beyond the
// edges. The order of the offsets sets the order in which a group is found and removed.
void AutoMatchGridManager::ForEachNeighbor(const AutoTile& tile, const std::function<void(AutoTile&)>& visit) const {
  static constexpr int kOffsets[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
  for (const auto& o : kOffsets) {
    const int x = tile.gridX + o[0];
    const int z = tile.gridZ + o[1];
    if (AutoTile* n = AutoTileAt(x, z)) visit(*n);
  }
}

std::vector<AutoTile*> AutoMatchGridManager::GetNeighbors(const AutoTile& tile) const {
  std::vector<AutoTile*> out;
  ForEachNeighbor(tile, [&out](AutoTile& n) { out.push_back(&n); });
  return out;
}

std::vector<AutoTile*> AutoMatchGridManager::FindMatchingTiles(AutoTile* startTile) {
  std::vector<AutoTile*> group;
  if (!startTile) return group;
  // A new round number makes all old stamps stale without clearing them. When the counter wraps to
  // 0 the stamps are wiped, since leftovers from the previous cycle could match again.
  if (++visitRound_ == 0) {
    std::fill(visitStamp_.begin(), visitStamp_.end(), 0u);
    visitRound_ = 1;
  }
  // Tiles found through cells are held in them, so a cell slot names each tile once.
  auto visit = [this](const AutoTile& t) {
    if (!Holds(t)) return false;
    uint32_t& stamp = visitStamp_[static_cast<size_t>(t.heldSlot_)];
    if (stamp == visitRound_) return false;
    stamp = visitRound_;
    return true;
  };
  visit(*startTile);
  // There is no least size: a tile with no like neighbour forms a group of one and is removed too.
  group.push_back(startTile);
  const std::string& type = startTile->tileType;
  // The group doubles as the breadth-first queue: discovery order is queue order.
  for (size_t i = 0; i < group.size(); ++i)
    ForEachNeighbor(*group[i], [&](AutoTile& n) {
      if (&n != startTile && n.tileType == type && visit(n)) group.push_back(&n);
    });
  return group;
}

// Nearest means nearest to the main camera, not to the pressed tile. An equal distance keeps the
// lock found first, and without a camera the first candidate is used.
Lock* AutoMatchGridManager::FindNearestMatchingLock(const std::string& tileType) const {
  LockRegistry* registry = LockRegistry::Instance.Get();
  if (!registry) return nullptr;
  std::vector<Lock*> candidates;
  for (engine::SceneObject* o : registry->GetLocksForType(tileType))
    if (Lock* lock = o ? o->GetComponent<Lock>() : nullptr; lock && lock->active && lock->TypeLock() == tileType)
      candidates.push_back(lock);
  if (candidates.empty()) return nullptr;
  const engine::Camera* camera = engine::Camera::MainOf(GetScene());
  if (!camera) {
    engine::Log::Error("Main camera not found!");
    return candidates.front();
  }
  const engine::Vector3 eye = camera->GetTransform().Position();
  Lock* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (Lock* lock : candidates) {
    const float d = engine::Vector3::Distance(lock->GetTransform().Position(), eye);
    if (!best || d < bestDistance) {
      best = lock;
      bestDistance = d;
    }
  }
  return best;
}

engine::Routine AutoMatchGridManager::RemoveMatchingTiles(std::vector<HeldTile> tilesToRemove) {
  AutoTile* first = tilesToRemove.empty() ? nullptr : tilesToRemove.front().Get();
  if (!first) co_return;
  // One lock is chosen for the whole group and held by reference; if it goes away midway, the
  // tiles still to come sink instead of flying.
  const engine::Ref<Lock> targetLock = FindNearestMatchingLock(first->tileType);
  // Called once for the group, not once for each tile.
  if (!targetLock) GameController::Instance->patienceManager->IncreasePatience(1.f);
  for (const HeldTile& held : tilesToRemove) {
    AutoTile* tile = held.Get();
    if (!tile) continue;  // gone, or pooled and handed out again, meanwhile
    // The tile leaves the cell it stands in.
    ReleaseCell(*tile);
    tile->StopSlide();
    if (Lock* lock = targetLock.Get())
      RemoveAndFly(tile, lock);
    else
      StartRoutine(SinkTile(HeldTile(tile), false));
    co_await engine::WaitSeconds(delayBetweenTiles);
  }
  OnMatchCompletedEvent.Raise(static_cast<int>(tilesToRemove.size()));
  co_await engine::WaitRoutine{ShiftTilesDown()};
}

void AutoMatchGridManager::RemoveAndFly(AutoTile* tile, Lock* targetLock) {
  engine::Transform* container = ContainerTransform();
  if (!tile || !container) return;
  FlyCopy(*tile, targetLock ? &targetLock->Owner() : nullptr, *container);
}

void AutoMatchGridManager::RemoveAndFlySpecial(AutoTile* tile, engine::SceneObject* target) {
  // The container is created at the grid's origin without rotation, so the tile's local position
  // means the same place under the grid itself.
  if (tile) FlyCopy(*tile, target, GetTransform());
}

// A copy takes the tile's place and flies to the target (a key reaches a lock, a skull a
// figure); it goes back to the pool when it arrives. The tile itself goes back at once.
void AutoMatchGridManager::FlyCopy(AutoTile& tile, engine::SceneObject* target, engine::Transform& parent) {
  // Kept by value, because the tile is returned to the pool before the copy takes off and the
  // return action needs the key later.
  const std::string type = tile.tileType;
  // Taken before the tile goes back, so the pool cannot hand out the same object as its own copy.
  engine::SceneObject* copy = tilePool->GetTile(type, engine::Vector3::Zero(), tile.GetTransform().Rotation());
  if (copy) {
    copy->transform.SetParent(&parent, true);
    copy->transform.SetLocalPosition(tile.GetTransform().localPosition);
  }
  tilePool->ReturnTile(&tile.Owner(), type);
  if (!copy) return;
  if (!copy->ActiveInHierarchy()) {
    tilePool->ReturnTile(copy, type);  // handed out during a reset: it would never take off
    return;
  }
  FlyTile* fly = copy->GetComponent<FlyTile>();
  if (!fly) {
    fly = &copy->AddComponent<FlyTile>();
    fly->meshFilter = copy->GetComponent<engine::MeshRenderer>();
  }
  fly->Initialize(nullptr, type, tileConfig);
  // The flight may outlast this component, so the action captures the pool reference rather than
  // this; if the pool is gone, the copy is destroyed.
  engine::Ref<TilePool> pool = tilePool;
  fly->returnAction = [pool, type](FlyTile& f) {
    if (TilePool* p = pool.Get())
      p->ReturnTile(&f.Owner(), type);
    else
      f.GetScene()->Destroy(f.Owner());
  };
  std::erase_if(flights_, [](const engine::Ref<FlyTile>& f) { return !f || !f->InFlight(); });
  flights_.emplace_back(fly);
  fly->FlyToTarget(target, parent);
}

void AutoMatchGridManager::HandleSpecialTile(AutoTile* specialTile) {
  if (!specialTile) return;
  if (engine::SceneObject* target = FindRandomObjectWithTag(specialTile->targetToFlyTag)) {
    RemoveAndFlySpecial(specialTile, target);
  } else {
    engine::Log::Warning("No object found with tag {0}", specialTile->targetToFlyTag);
    specialTile->StopSlide();
    StartRoutine(SinkTile(HeldTile(specialTile), false));
  }
  // A sinking tile has to let go of its cell before the shift, or the column would count the cell
  // as full and leave the gap unpacked.
  ReleaseCell(*specialTile);
  ShiftTilesDown();
}

engine::SceneObject* AutoMatchGridManager::FindRandomObjectWithTag(const std::string& tag) const {
  if (tag.empty()) return nullptr;  // an empty tag would name every untagged object
  const std::vector<engine::SceneObject*> found = GetScene()->FindObjectsWithTag(tag);
  if (found.empty()) return nullptr;
  return found[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(found.size())))];
}

// ---------------------------------------------------------------------------------------------
// Compaction, refill and validation

engine::RoutineHandle AutoMatchGridManager::ShiftTilesDown() { return StartRoutine(ShiftTilesDownRoutine()); }

engine::Routine AutoMatchGridManager::ShiftTilesDownRoutine() {
  std::vector<engine::RoutineHandle> columns;
  columns.reserve(static_cast<size_t>(width_));
  for (int x = 0; x < width_; ++x) columns.push_back(StartRoutine(ShiftColumnDown(x)));
  while (std::any_of(columns.begin(), columns.end(), [this](engine::RoutineHandle h) { return IsRoutineRunning(h); }))
    co_await engine::NextFrame();
  ValidateGrid();
}

bool AutoMatchGridManager::IsAnyTileMovingInColumn(int x) const {
  if (x < 0 || x >= width_) return false;
  // A cell's tile is never a pooled one; an inactive tile's slide does not count either.
  for (int z = 0; z < height_; ++z)
    if (const AutoTile* t = AutoTileAt(x, z); t && t->isMoving && t->Owner().ActiveInHierarchy()) return true;
  return false;
}

// Packs the column towards z = 0 and refills the top. With tiles A, B and C at z = 0, 2 and 4 of a
// column of 5, B moves to 1, C moves to 2, and new tiles go to 3 and 4. The packing loop has no
// wait in it, so no other routine sees a half-packed column.
engine::Routine AutoMatchGridManager::ShiftColumnDown(int x) {
  while (IsAnyTileMovingInColumn(x)) co_await engine::NextFrame();
  int empty = 0;
  for (int z = 0; z < height_; ++z) {
    engine::SceneObject* o = TileAt(x, z);
    if (!o) {
      EmptySlot(Slot(x, z));  // a destroyed object leaves its cell here
      ++empty;
      continue;
    }
    if (empty == 0) continue;
    const int to = z - empty;
    AutoTile* t = cells_[static_cast<size_t>(Slot(x, z))].tile.Get();
    PlaceInSlot(Slot(x, to), *o, t);
    // For an AutoTile PlaceInSlot has already emptied this slot; an object without one has no link
    // back, so it would otherwise stand in two cells.
    EmptySlot(Slot(x, z));
    if (t) {
      t->SetGridPosition(x, to);
      t->MoveToPlaceLocal(CellLocalPosition(x, to), engine::Ease::OutBack);
    } else {
      o->transform.SetLocalPosition(CellLocalPosition(x, to));
    }
  }
  co_await engine::WaitSeconds(kShiftPause);
  for (int i = 0; i < empty; ++i) {
    SpawnNewTile(x, height_ - empty + i, true);
    co_await engine::WaitSeconds(delayBetweenTiles);
  }
}

// A last pass over the cells: gaps are filled, and strays and objects without an AutoTile are
// replaced. RemoveTile has to come first, since SpawnNewTile leaves an object without an AutoTile
// in place. During a reset nothing is spawned, so gaps stay.
void AutoMatchGridManager::ValidateGrid() {
  for (int x = 0; x < width_; ++x)
    for (int z = 0; z < height_; ++z) {
      if (!TileAt(x, z)) {
        SpawnNewTile(x, z, true);
        continue;
      }
      const AutoTile* t = AutoTileAt(x, z);
      if (!t || t->gridX != x || t->gridZ != z) {
        RemoveTile(x, z);
        SpawnNewTile(x, z, true);
      }
    }
}

// ---------------------------------------------------------------------------------------------
// State

int AutoMatchGridManager::SinkingCount() const {
  // The list is pruned when another tile starts sinking, so finished entries may still be in it
  // and are not counted.
  return static_cast<int>(std::count_if(sinking_.begin(), sinking_.end(), [](const HeldTile& h) { return h.Get(); }));
}

int AutoMatchGridManager::FlyingCount() const {
  return static_cast<int>(
      std::count_if(flights_.begin(), flights_.end(), [](const engine::Ref<FlyTile>& f) { return f && f->InFlight(); }));
}

void AutoMatchGridManager::DumpState(nlohmann::json& out) const {
  out["width"] = width_;
  out["height"] = height_;
  out["isResetting"] = isResetting;
  out["areTilesBlocked"] = areTilesBlocked;
  out["lastClickTime"] = lastClickTime;
  nlohmann::json rows = nlohmann::json::array();
  nlohmann::json sliding = nlohmann::json::array();
  // Rows are written by z, starting at the end the columns are packed towards, so a cell reads as
  // rows[z][x].
  for (int z = 0; z < height_; ++z) {
    nlohmann::json row = nlohmann::json::array();
    for (int x = 0; x < width_; ++x) {
      const AutoTile* t = AutoTileAt(x, z);
      if (!t) {
        row.push_back(TileAt(x, z) ? nlohmann::json("?") : nlohmann::json(nullptr));
        continue;
      }
      row.push_back(t->tileType);
      if (t->isMoving) sliding.push_back({x, z});
    }
    rows.push_back(std::move(row));
  }
  out["rows"] = std::move(rows);
  out["sliding"] = std::move(sliding);
  out["sinking"] = SinkingCount();
  out["flying"] = FlyingCount();
  out["strays"] = strays_;
  nlohmann::json budget = nlohmann::json::array();
  for (const auto& [key, n] : currentTileTypeCounts) budget.push_back({key, n});
  out["budget"] = std::move(budget);
  nlohmann::json colours = nlohmann::json::array();
  for (const auto& c : activeColorTileTypes) colours.push_back(c.tileType);
  out["activeColorTileTypes"] = std::move(colours);
}

}  // namespace game

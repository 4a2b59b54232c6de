#include "game/field/TileRemover.h"

#include <nlohmann/json.hpp>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/render/DebugDraw.h"
#include "game/field/MultiPool.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileItem.h"

namespace game {

namespace {
constexpr float kDebugLineHeight = 2.f;
constexpr float kDebugLineSeconds = 2.f;

// Keeps a routine alive on a tile for as long as the tile stays out of the pool.
engine::Routine WhileOnField() {
  while (true) co_await engine::NextFrame();
}
}  // namespace

void TileRemover::Describe(engine::ClassBuilder<TileRemover>& b) {
  b.Name("TileRemover")
      .Field("tileFieldGenerator", &TileRemover::tileFieldGenerator)
      .Field("removalDelay", &TileRemover::removalDelay)
      .Field("explodeEffectPoolName", &TileRemover::explodeEffectPoolName)
      .Field("debugMode", &TileRemover::debugMode)
      .Method("RemoveTilesOfType", &TileRemover::RemoveTilesOfType);
}

void TileRemover::RemoveTilesOfType(const std::string& tileType) {
  if (removal_) StopRoutine(removal_);
  removal_ = {};
  StopWatching();
  removal_ = StartRoutine(RemovalRoutine(tileType));
}

bool TileRemover::IsRemoving() const { return removal_ && IsRoutineRunning(removal_); }

void TileRemover::OnDeactivated() { StopWatching(); }

void TileRemover::StopWatching() {
  for (Watched& w : watched_)
    if (TileItem* tile = w.tile.Get()) tile->StopRoutine(w.alive);
  watched_.clear();
}

bool TileRemover::AnyWatchedTileLeft(size_t from) const {
  for (size_t i = from; i < watched_.size(); ++i)
    if (const TileItem* tile = watched_[i].tile.Get(); tile && tile->IsRoutineRunning(watched_[i].alive)) return true;
  return false;
}

engine::Routine TileRemover::RemovalRoutine(std::string tileType) {
  TileFieldGenerator& field = *tileFieldGenerator;
  for (int x = 0; x < field.GridWidth(); ++x)
    for (int z = 0; z < field.GridDepth(); ++z)
      if (TileItem* tile = field.TileAt(x, z); tile && tile->GetTileType() == tileType)
        watched_.push_back({{x, z}, tile, tile->StartRoutine(WhileOnField())});

  for (size_t i = 0; i < watched_.size(); ++i) {
    // The field changes between two removals: a clear or a new deal ends the removal (every tile
    // of the snapshot has gone back to the pool), and a cell that no longer holds the type is
    // left alone.
    if (i > 0 && (!tileFieldGenerator || tileFieldGenerator->isReturningTiles || !AnyWatchedTileLeft(i))) break;
    const TileCell cell = watched_[i].cell;
    const TileItem* now = tileFieldGenerator->TileAt(cell.x, cell.z);
    if (!now || now->GetTileType() != tileType) continue;

    tileFieldGenerator->RemoveAndShiftTilesWithFallingOnly({cell}, tileType);
    // After the compaction the cell holds the tile that moved in, so this is the cell's place.
    const engine::Vector3 position = tileFieldGenerator->GetWorldPositionForTile(cell.x, cell.z);
    if (MultiPool* pools = MultiPool::Instance.Get())
      pools->ActivateFromPool(explodeEffectPoolName, position, engine::Quaternion::Identity());
    else
      engine::Log::Warning("Pool with name '{0}' doesn't exist.", explodeEffectPoolName);
    if (debugMode) {
      engine::Log::Info("Creating explosion effect at position: {0}", position);
      engine::DebugDraw::Line(position, position + engine::Vector3(0.f, kDebugLineHeight, 0.f),
                              engine::Color{1.f, 0.f, 0.f, 1.f}, kDebugLineSeconds);
    }
    co_await engine::WaitSeconds(removalDelay);
  }
  StopWatching();
}

void TileRemover::DumpState(nlohmann::json& out) const { out["isRemoving"] = IsRemoving(); }

}  // namespace game

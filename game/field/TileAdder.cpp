/*
 * Converts a number of randomly chosen field tiles to a given type in a single call. A key press
 * checks the test settings and passes them to ChangeTiles, which gathers the cells holding other
 * types, draws from them without repeats and lets ChangeTileAt convert each one. Failures are
 * logged and reduce the reported total instead of stopping the run.
 */
#include "game/field/TileAdder.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Input.h"
#include "game/field/TileCell.h"
#include "game/field/TileConfig.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileItem.h"
#include "game/field/TileItemVisual.h"

namespace game {

using engine::Log;

void TileAdder::Describe(engine::ClassBuilder<TileAdder>& b) {
  b.Name("TileAdder")
      .Field("tileFieldGenerator", &TileAdder::tileFieldGenerator)
      .Field("tileConfig", &TileAdder::tileConfig)
      .Field("testChangeCount", &TileAdder::testChangeCount)
      .Within(0, 400)
      .Field("testTileType", &TileAdder::testTileType)
      .Method("Log Available Tile Types", &TileAdder::LogAvailableTileTypes);
}

void TileAdder::OnFrame() {
  if (!engine::Input::KeyPressed(kTestKey)) return;
  if (!tileFieldGenerator || !tileConfig) {
    Log::Error("TileFieldGenerator or TileConfig is not set!");
    return;
  }
  if (testTileType.empty()) {
    Log::Error("Test tile type is not set!");
    return;
  }
  // Checked before any tile is touched, so an unknown test type gives one message and not one for
  // each drawn cell.
  if (!tileConfig->HasTileType(testTileType)) {
    Log::Error("Specified tile type '{0}' is not available in the current configuration!", testTileType);
    return;
  }
  Log::Info("Changing {0} tiles to type: {1}", testChangeCount, testTileType);
  ChangeTiles(testTileType, testChangeCount);
}

void TileAdder::ChangeTiles(const std::string& newTileType, int count) {
  TileFieldGenerator* field = tileFieldGenerator.Get();
  if (!field || !tileConfig) {
    Log::Error("TileFieldGenerator or TileConfig is not set!");
    return;
  }
  // Before the first deal the field has no grid, so no candidates.
  std::vector<TileCell>& candidates = candidates_;
  candidates.clear();
  // Negative sizes are raised to zero first, since casting them to size_t would ask for an
  // enormous reservation.
  candidates.reserve(static_cast<size_t>(std::max(0, field->GridWidth())) * static_cast<size_t>(std::max(0, field->GridDepth())));
  for (int x = 0; x < field->GridWidth(); ++x)
    for (int z = 0; z < field->GridDepth(); ++z)
      if (const TileItem* tile = field->TileAt(x, z); tile && tile->GetCurrentType() != newTileType)
        candidates.push_back({x, z});
  const int available = static_cast<int>(candidates.size());
  // Asking for 10 with 4 candidates changes 4. The cap also means the draw below never faces an
  // empty list. A negative count passes through and changes nothing.
  if (available < count) {
    Log::Warning("Not enough available positions to change {0} tiles. Changing {1} instead.", count, available);
    count = available;
  }
  int changed = 0;
  for (int i = 0; i < count; ++i) {
    const int at = engine::Random::Range(0, static_cast<int>(candidates.size()));
    const TileCell cell = candidates[static_cast<size_t>(at)];
    // Removing the drawn cell keeps it from being picked again and shrinks the next draw's range
    // to match.
    candidates.erase(candidates.begin() + at);
    if (ChangeTileAt(cell.x, cell.z, newTileType)) ++changed;
  }
  Log::Info("Successfully changed {0} tiles to type: {1}", changed, newTileType);
}

// Relies on the caller having checked tileFieldGenerator and tileConfig, as ChangeTiles does.
bool TileAdder::ChangeTileAt(int x, int z, const std::string& newTileType) {
  TileItem* tile = tileFieldGenerator->TileAt(x, z);
  if (!tile) {
    Log::Error("No tile found at position ({0}, {1})!", x, z);
    return false;
  }
  // Looked up before SetType, so a type without a configuration leaves the tile as it was.
  if (!tileConfig->GetConfigForTileType(newTileType, true)) {
    Log::Error("No configuration found for tile type: {0}", newTileType);
    return false;
  }
  if (!tile->SetType(newTileType)) {
    Log::Error("Failed to set tile type: {0} at position ({1}, {2})", newTileType, x, z);
    return false;
  }
  // The type has already changed by now, so a missing visual only earns a warning and the tile
  // still counts as changed.
  if (TileItemVisual* visual = tile->itemVisual.Get())
    visual->Restart();
  else
    Log::Warning("TileItemVisual component not found on tile at ({0}, {1})", x, z);
  return true;
}

void TileAdder::LogAvailableTileTypes() {
  if (!tileConfig) {
    Log::Error("TileConfig is not set!");
    return;
  }
  std::string joined;
  for (const std::string& type : tileConfig->GetAllTileTypes(true)) {
    // The separator goes in front of each name but the first, so the list has no trailing comma.
    if (!joined.empty()) joined += ", ";
    joined += type;
  }
  Log::Info("Available Tile Types: {0}", joined);
}

}  // namespace game

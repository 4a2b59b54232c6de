#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"
#include "game/field/TileCell.h"

namespace game {

class TileFieldGenerator;
class TileItem;

// Removes every tile of one type, one tile at a time: each falls (no key), an effect from a named
// pool plays at its cell, and the next follows `removalDelay` later. Runs one removal at a time.
class TileRemover : public engine::Component {
 public:
  engine::Ref<TileFieldGenerator> tileFieldGenerator;
  float removalDelay = 0.1f;
  std::string explodeEffectPoolName = "explode_tile";
  bool debugMode = false;

  // Stops a removal that runs and starts over with the tiles of this type on the field now.
  void RemoveTilesOfType(const std::string& tileType);
  bool IsRemoving() const;

  void OnDeactivated() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<TileRemover>& b);

 private:
  // A snapshot tile and a routine that lives on it: the routine ends when the tile goes back to
  // the field's pool, which tells whether the tile is still the one the snapshot found.
  struct Watched {
    TileCell cell;
    engine::Ref<TileItem> tile;
    engine::RoutineHandle alive;
  };
  engine::Routine RemovalRoutine(std::string tileType);
  bool AnyWatchedTileLeft(size_t from) const;
  void StopWatching();

  engine::RoutineHandle removal_;
  std::vector<Watched> watched_;
};

}  // namespace game

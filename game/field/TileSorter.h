#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"

namespace game {

class TileFieldGenerator;

// Sorts the field into runs by frequency: row after row from z = 0, along x, the most frequent
// type first, changing one tile every `delayBetweenTiles`. Also answers how the types are spread.
class TileSorter : public engine::Component {
 public:
  engine::Ref<TileFieldGenerator> tileFieldGenerator;
  float delayBetweenTiles = 0.02f;

  // Returns at once; a second call runs beside the first.
  void SortTiles();
  // True when a sort would change no tile.
  bool IsSorted() const;
  void LogTileGroupsInfo();
  // 0 on a field without tiles.
  int GetLargestGroupSize() const;
  // Empty on a field without tiles.
  std::string GetMostCommonTileType() const;

  static void Describe(engine::ClassBuilder<TileSorter>& b);

 private:
  using TypeCounts = std::vector<std::pair<std::string, int>>;
  // Tiles per type, the largest count first; equal counts in the order first seen row by row.
  TypeCounts CountTypes() const;
  static std::vector<std::string> TargetSequence(const TypeCounts& counts);
  engine::Routine SortRoutine();
};

}  // namespace game

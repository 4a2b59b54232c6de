#pragma once
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class AutoMatchGridManager;

// The auto-match grid's tile adder (key T): drops tiles of one type into random empty cells, or
// over random tiles when no cell is empty. No budget, event or match check goes with them.
class RandomTileAdder : public engine::Component {
 public:
  static constexpr const char* kAddKey = "T";
  static constexpr int kTestCount = 3;

  engine::Ref<AutoMatchGridManager> gridManager;
  std::string tileTypeToAdd;

  void AddRandomTile(const std::string& tileType, int count);
  void AddRandomTileTemp() { AddRandomTile(tileTypeToAdd, kTestCount); }

  void OnFrame() override;
  static void Describe(engine::ClassBuilder<RandomTileAdder>& b);

 private:
  void SpawnAt(AutoMatchGridManager& grid, const std::string& tileType, int x, int z);
};

}  // namespace game

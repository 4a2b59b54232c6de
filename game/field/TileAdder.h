#pragma once
#include <string>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/field/TileCell.h"

namespace game {

class TileConfig;
class TileFieldGenerator;

// Turns random field tiles into a special type (the villain's skulls). Test key S runs it with
// the test values.
class TileAdder : public engine::Component {
 public:
  static constexpr const char* kTestKey = "S";

  engine::Ref<TileFieldGenerator> tileFieldGenerator;
  TileConfig* tileConfig = nullptr;
  int testChangeCount = 5;
  std::string testTileType = "skull";

  // Up to `count` distinct random tiles whose type is not `newTileType` become it; fewer, with a
  // warning, when the field has fewer such tiles.
  void ChangeTiles(const std::string& newTileType, int count);
  void LogAvailableTileTypes();

  void OnFrame() override;
  static void Describe(engine::ClassBuilder<TileAdder>& b);

 private:
  bool ChangeTileAt(int x, int z, const std::string& newTileType);
  // Reused by every ChangeTiles, so that a patience tick allocates nothing.
  std::vector<TileCell> candidates_;
};

}  // namespace game

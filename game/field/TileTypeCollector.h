#pragma once
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class TileFieldGenerator;

// Sends every tile of one type through the field's group removal at once, connected or not, so
// that they fly as keys to the nearest lock of the type (or at a figure, for skulls).
class TileTypeCollector : public engine::Component {
 public:
  engine::Ref<TileFieldGenerator> tileFieldGenerator;

  void CollectAndRemoveTilesOfType(const std::string& tileType);

  static void Describe(engine::ClassBuilder<TileTypeCollector>& b);
};

}  // namespace game

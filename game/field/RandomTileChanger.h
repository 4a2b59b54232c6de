#pragma once
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"

namespace game {

class TileFieldGenerator;

// Turns up to `count` random field tiles that are not of a type into it, one every 0.02 s. The
// cells are picked when it starts; whatever tile then stands in a picked cell is changed.
class RandomTileChanger : public engine::Component {
 public:
  static constexpr float kChangeDelay = 0.02f;

  engine::Ref<TileFieldGenerator> tileFieldGenerator;

  // Returns at once; a second call runs beside the first.
  void ChangeRandomTiles(std::string newType, int count);

  static void Describe(engine::ClassBuilder<RandomTileChanger>& b);

 private:
  engine::Routine ChangeRoutine(std::string newType, int count);
};

}  // namespace game

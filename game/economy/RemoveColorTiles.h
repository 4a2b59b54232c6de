#pragma once
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Ref.h"
#include "game/economy/BonusEffect.h"

namespace engine {
class UiImage;
}

namespace game {

// Clears, one by one and without keys, every tile of a type that no lock wants, or failing that
// of the colour of the lock that needs the fewest keys. Without either it takes itself out of the
// row on its first frame.
class RemoveColorTiles : public BonusEffect {
 public:
  engine::Ref<engine::UiImage> tileImage;

  void RemoveTiles();

  void OnFirstFrame() override;
  static void Describe(engine::ClassBuilder<RemoveColorTiles>& b);
};

}  // namespace game

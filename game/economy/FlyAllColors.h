#pragma once
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Ref.h"
#include "game/economy/BonusEffect.h"

namespace engine {
class UiImage;
}

namespace game {

// Flies every tile of the colour with the most active locks to a lock, all at once. Without an
// active lock on its first frame it takes itself out of the row.
class FlyAllColors : public BonusEffect {
 public:
  engine::Ref<engine::UiImage> tileImage;

  void FlyAllTargetTypeTiles();

  void OnFirstFrame() override;
  static void Describe(engine::ClassBuilder<FlyAllColors>& b);
};

}  // namespace game

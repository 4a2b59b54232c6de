#pragma once
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Ref.h"
#include "game/economy/BonusEffect.h"

namespace engine {
class UiImage;
class UiLabel;
}  // namespace engine

namespace game {

// Turns 10 random tiles into the colour of the lock that needs the fewest keys. Without an active
// lock on its first frame it has nothing to add and takes itself out of the row.
class AddColorTiles : public BonusEffect {
 public:
  static constexpr int kChangeCount = 10;  // what the action asks for, whatever the label shows

  int TileCount = kChangeCount;  // the number on the button
  engine::Ref<engine::UiLabel> count;
  engine::Ref<engine::UiImage> nameKey;

  void ChangeTilesToTargetType();

  void OnFirstFrame() override;
  static void Describe(engine::ClassBuilder<AddColorTiles>& b);
};

}  // namespace game

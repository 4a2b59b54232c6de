#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Ref.h"
#include "game/economy/BonusEffect.h"

namespace engine {
class SceneObject;
class UiImage;
}  // namespace engine

namespace game {

// Recolours every tile of one palette colour into the colour of the lock that needs the most
// keys. Shows both colours once its background has popped in; without a pair on its first frame
// it takes itself out of the row.
class TileTypeChanger : public BonusEffect {
 public:
  static constexpr float kPopStart = 0.1f;
  static constexpr float kPopDuration = 0.5f;

  engine::Ref<engine::UiImage> key_1;
  engine::Ref<engine::UiImage> key_2;
  engine::Ref<engine::SceneObject> bg;
  std::string fromTypeChange;
  std::string toTypeChange;

  void SwapColors();

  void OnFirstFrame() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<TileTypeChanger>& b);

 private:
  void ShowKeys(bool shown) const;
};

}  // namespace game

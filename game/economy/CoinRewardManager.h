#pragma once
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class StateAnimator;
class UiLabel;
}  // namespace engine

namespace game {

class Coins;
class TileFieldGenerator;

// Pays for every group the tile field removes: ceil(count / divisor) coins, at least 1, for groups
// of two or more tiles, shown as "+N" on the reward informer, whose "Play" state restarts each time.
class CoinRewardManager : public engine::Component {
 public:
  int divisor = 3;
  engine::Ref<engine::SceneObject> coinRewardInformer;
  engine::Ref<engine::UiLabel> coinRewardText;
  engine::Ref<engine::StateAnimator> informerAnimator;
  engine::Ref<Coins> coinsManager;

  // What a removed group of `matchCount` tiles pays (0: nothing to pay or show).
  static int RewardFor(int matchCount, int divisor);

  void HandleTileGroupRemoved(int matchCount, const std::string& tileTypes);
  // Bound in content, typically to the end of the informer's clip.
  void HideInformer();

  void OnFirstFrame() override;
  void OnRemoved() override;
  static void Describe(engine::ClassBuilder<CoinRewardManager>& b);

 private:
  engine::Ref<TileFieldGenerator> subscribedField_;
};

}  // namespace game

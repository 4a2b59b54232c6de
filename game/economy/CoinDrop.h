#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace game {

// The coin burst of an opened lock. Until the coin rewards land, a drop credits and shows nothing.
class CoinDrop : public engine::Component {
 public:
  void DropCoins(int coinCount, engine::Vector3 dropPosition);

  static void Describe(engine::ClassBuilder<CoinDrop>& b);
};

}  // namespace game

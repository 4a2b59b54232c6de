#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/economy/BonusAvailabilityManager.h"

namespace game {

// The row of in-level bonus buttons. Until the bonuses land, the row stays empty.
class BonusButtonManager : public engine::Component {
 public:
  engine::Ref<BonusAvailabilityManager> bonusAvailabilityManager;

  void RemoveAllButtons();

  static void Describe(engine::ClassBuilder<BonusButtonManager>& b);
};

}  // namespace game

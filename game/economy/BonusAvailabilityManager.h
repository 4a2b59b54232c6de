#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"

namespace game {

// The gate that decides when bonuses are first offered. Until the bonuses land, it keeps no state.
class BonusAvailabilityManager : public engine::Component {
 public:
  // Forgets the gate's saved state.
  void ResetSaveData();

  static void Describe(engine::ClassBuilder<BonusAvailabilityManager>& b);
};

}  // namespace game

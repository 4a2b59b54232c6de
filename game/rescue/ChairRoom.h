#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"

namespace game {

// Marks a water room whose objects are electric chairs; it does nothing itself.
class ChairRoom : public engine::Component {
 public:
  static void Describe(engine::ClassBuilder<ChairRoom>& b);
};

}  // namespace game

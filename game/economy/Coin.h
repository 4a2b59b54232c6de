#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"

namespace game {

// A marker content may put on coin objects; it has no behaviour of its own.
class Coin : public engine::Component {
 public:
  static void Describe(engine::ClassBuilder<Coin>& b);
};

}  // namespace game

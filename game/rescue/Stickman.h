#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"

namespace game {

// One human in a room. Until the figures land, a kill has no effect of its own.
class Stickman : public engine::Component {
 public:
  void KillStickman(bool sendInfo);

  static void Describe(engine::ClassBuilder<Stickman>& b);
};

}  // namespace game

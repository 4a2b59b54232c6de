#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"

namespace game {

// Until the timer links land, an empty component the hub can point at.
class TimerLinkManager : public engine::Component {
 public:
  static void Describe(engine::ClassBuilder<TimerLinkManager>& b);
};

}  // namespace game

#pragma once
#include "engine/timing/Routine.h"
#include "engine/timing/Tween.h"

namespace engine {

// Resumes a routine once the tween has ended: completed, killed, or its target destroyed (at the
// next routine check after that; at once on the next frame if it already has).
//
//   co_await WaitForTween(Tweens::Move(transform, slot, 0.3f));
class WaitForTween : public WaitUntil {
 public:
  explicit WaitForTween(Tween tween) : WaitUntil([tween] { return !tween.IsActive(); }) {}
};

}  // namespace engine

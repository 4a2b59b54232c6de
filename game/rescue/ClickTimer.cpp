#include "game/rescue/ClickTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace game {

void ClickTimer::Raise(float step) {
  // Never below 0 either, whatever the content says of the capacity or the step; a step that is no
  // number moves nothing.
  if (std::isfinite(step)) target_ = std::max(std::min(target_ + step, capacity_), 0.f);
  if (onRaised) onRaised();
  if (IsHeld()) return;
  // The first step runs inside the call; a fill that ends there leaves no handle behind, unless
  // it filled a timer that keeps it.
  const engine::RoutineHandle fill = owner_.StartRoutine(Fill());
  handle_ = owner_.IsRoutineRunning(fill) || spent_ ? fill : engine::RoutineHandle{};
}

void ClickTimer::Lower(float amount) {
  if (!std::isfinite(amount)) return;
  const float lowered = std::max(target_ - amount, 0.f);
  current_ = std::min(current_, lowered);
  target_ = lowered;
  if (target_ == 0.f && IsHeld()) Stop();
}

void ClickTimer::Reset() {
  current_ = 0.f;
  target_ = 0.f;
  Stop();
}

void ClickTimer::Stop() {
  if (handle_) owner_.StopRoutine(handle_);
  handle_ = {};
  spent_ = false;
}

bool ClickTimer::IsFilling() const { return handle_ && owner_.IsRoutineRunning(handle_); }

bool ClickTimer::IsHeld() const { return spent_ || IsFilling(); }

engine::Routine ClickTimer::Fill() {
  while (true) {
    if (current_ < target_) {
      current_ += (target_ - current_) * engine::Time::deltaTime / kFillDuration;
      if (onFill) onFill();
      if (capacity_ <= std::ceil(current_)) {
        // What runs when full may reset the timer, which would stop this very routine: it ends
        // here instead.
        if (keepHandleWhenFull)
          spent_ = true;
        else
          handle_ = {};
        if (onFull) onFull();
        co_return;
      }
      co_await engine::NextFrame();
    } else {
      current_ = target_;
      if (onFill) onFill();
      handle_ = {};
      co_return;
    }
  }
}

}  // namespace game

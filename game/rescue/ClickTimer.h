#pragma once
#include <functional>

#include "engine/timing/Routine.h"

namespace engine {
class Component;
}

namespace game {

// The click-filled hazard timer of the rooms (hammer, water box, gas room): a click raises the
// target by one step, not past the capacity; a fill routine on the owner eases the current value
// after it (the gap closes by frame time / 0.8 each frame); the timer is full once the current
// value rounded up reaches the capacity; a time back lowers the target, the current value never
// above it. The values live in the owner's own fields; the owner draws them in its hooks.
class ClickTimer {
 public:
  static constexpr float kFillDuration = 0.8f;

  ClickTimer(engine::Component& owner, float& capacity, float& target, float& current, engine::RoutineHandle& handle)
      : owner_(owner), capacity_(capacity), target_(target), current_(current), handle_(handle) {}
  ClickTimer(const ClickTimer&) = delete;
  ClickTimer& operator=(const ClickTimer&) = delete;

  // After the target rose, before a fill starts.
  std::function<void()> onRaised;
  // After every change of the current value by the fill (also when it settles on the target).
  std::function<void()> onFill;
  // Once full; the fill routine ends right after.
  std::function<void()> onFull;
  // A full timer keeps its finished fill as held, so later clicks raise the target but start no
  // fill (the water box); otherwise the handle is cleared before onFull.
  bool keepHandleWhenFull = false;

  // A click: the target up by `step`, not past the capacity; a fill started unless one is held.
  void Raise(float step);
  // The target down by `amount`, not below 0; the current value not above it. A timer emptied
  // this way lets go of its fill.
  void Lower(float amount);
  // Both values 0, the fill stopped.
  void Reset();
  void Stop();
  // A fill is running.
  bool IsFilling() const;
  // A fill is running, or a full timer keeps its finished one.
  bool IsHeld() const;
  float Fraction(float value) const { return capacity_ > 0.f ? value / capacity_ : 0.f; }

 private:
  engine::Routine Fill();

  engine::Component& owner_;
  float& capacity_;
  float& target_;
  float& current_;
  engine::RoutineHandle& handle_;
  bool spent_ = false;  // full, with keepHandleWhenFull
};

}  // namespace game

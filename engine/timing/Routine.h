#pragma once
#include <cstdint>
#include <exception>
#include <functional>

#include "engine/core/Time.h"
#include "engine/timing/Coroutine.h"
#include "engine/timing/RoutineFrames.h"

namespace engine {

class RoutineScheduler;

// The handle of a started routine. Stopping a finished one is harmless.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// What a suspended routine waits for. Every wait lasts at least until the next frame.
struct RoutineWait {
  enum class Kind { NextFrame, Seconds, Until, Routine };
  Kind kind = Kind::NextFrame;
  int64_t sinceFrame = 0;
  double sinceTime = 0.0;
  float seconds = 0.f;
  std::function<bool()> until;
  RoutineHandle routine;
};

// A routine: a C++20 coroutine run by the scene, one step per resumption. Starting one
// (Component::StartRoutine) runs its first step at once, inside the call.
//
//   Routine Blink() {
//     co_await WaitSeconds(0.5f);
//     label->SetActive(false);
//   }
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr fault;
    static void* operator new(std::size_t size) { return RoutineFrames::Take(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { RoutineFrames::Give(frame, size); }
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { fault = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  Handle h_ = nullptr;
};

namespace detail {
inline void BeginWait(RoutineWait& w, RoutineWait::Kind kind) {
  w.kind = kind;
  w.sinceFrame = Time::frameCount;
  w.sinceTime = Time::timeAsDouble;
  if (w.until) w.until = nullptr;
  w.routine = {};
}
}  // namespace detail

// Resumes on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::BeginWait(h.promise().wait, RoutineWait::Kind::NextFrame); }
  void await_resume() const noexcept {}
};

// Resumes on the first frame at which `seconds` of game time have passed since the wait began.
struct WaitSeconds {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(h.promise().wait, RoutineWait::Kind::Seconds);
    h.promise().wait.seconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Resumes on the first later frame at which the condition holds (tested once per frame).
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    detail::BeginWait(h.promise().wait, RoutineWait::Kind::Until);
    h.promise().wait.until = std::move(condition);
  }
  void await_resume() const noexcept {}
};

// Resumes once another routine has ended (at once on the next frame if it already has).
struct WaitRoutine {
  RoutineHandle routine;
  explicit WaitRoutine(RoutineHandle r) : routine(r) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::BeginWait(h.promise().wait, RoutineWait::Kind::Routine);
    h.promise().wait.routine = routine;
  }
  void await_resume() const noexcept {}
};

}  // namespace engine

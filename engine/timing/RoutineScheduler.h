#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/timing/Routine.h"

namespace engine {

class Component;

// Runs the scene's routines: each frame, every routine whose wait is over resumes, in the order
// the routines were started. Routines started during that pass wait for the next frame.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the first step inside the call. The owner may be null (engine-owned routines).
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  // Every deactivation asks, and most components run none: that is answered here, without a call.
  void StopAll(const Component* owner) {
    if (owner && owner->routines_ == 0) return;
    StopEvery(owner);
  }
  bool IsRunning(RoutineHandle handle) const;
  void Step();
  size_t RunningCount() const;
  void Clear();

 private:
  struct Entry {
    uint64_t id;
    Component* owner;
    Routine::Handle handle;
    bool finished = false;
    bool stopRequested = false;
    bool running = false;
  };
  size_t Find(uint64_t id) const;  // index or npos
  void StopEvery(const Component* owner);
  bool Ready(const RoutineWait& w) const;
  void Resume(size_t index);
  void Finish(Entry& e);
  void Compact();

  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  int stepping_ = 0;
  bool dirty_ = false;
};

}  // namespace engine

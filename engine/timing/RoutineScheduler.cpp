#include "engine/timing/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  for (auto& e : entries_)
    if (e.handle && !e.running) {
      e.handle.destroy();
      e.handle = nullptr;
    }
  entries_.clear();
}

// Ready and Resume are inlined where they are asked, of most routines each frame. Ready is asked
// only of a wait begun before this frame (Step passes the others over).
[[gnu::always_inline]] inline bool RoutineScheduler::Ready(const RoutineWait& w) const {
  switch (w.kind) {
    case RoutineWait::Kind::NextFrame: return true;
    case RoutineWait::Kind::Seconds: return Time::timeAsDouble - w.sinceTime + Time::kWaitSlack >= w.seconds;
    case RoutineWait::Kind::Until: return !w.until || w.until();
    case RoutineWait::Kind::Routine: return !IsRunning(w.routine);
  }
  return true;
}

[[gnu::always_inline]] inline void RoutineScheduler::Resume(size_t index) {
  Routine::Handle h = entries_[index].handle;
  Component* owner = entries_[index].owner;
  entries_[index].running = true;
  h.resume();
  // The step may have started routines: the list may have moved.
  Entry& e = entries_[index];
  e.running = false;
  if (h.done()) {
    if (auto fault = h.promise().fault) ReportFault(owner, "routine", fault);
    Finish(e);
  } else if (e.stopRequested) {
    Finish(e);
  }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  uint64_t id = nextId_++;
  entries_.push_back(Entry{id, owner, h});
  if (owner) ++owner->routines_;
  Resume(entries_.size() - 1);
  return RoutineHandle{id};
}

size_t RoutineScheduler::Find(uint64_t id) const {
  // Ids only grow and compaction keeps the order, so the list is sorted by id.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, uint64_t v) { return e.id < v; });
  if (it == entries_.end() || it->id != id) return static_cast<size_t>(-1);
  return static_cast<size_t>(it - entries_.begin());
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  size_t i = Find(handle.id);
  return i != static_cast<size_t>(-1) && !entries_[i].finished && !entries_[i].stopRequested;
}

size_t RoutineScheduler::RunningCount() const {
  size_t n = 0;
  for (auto& e : entries_)
    if (!e.finished && !e.stopRequested) ++n;
  return n;
}

void RoutineScheduler::Finish(Entry& e) {
  e.finished = true;
  if (e.owner && e.owner->routines_ > 0) --e.owner->routines_;
  if (e.handle) {
    e.handle.destroy();
    e.handle = nullptr;
  }
  dirty_ = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  size_t i = Find(handle.id);
  if (i == static_cast<size_t>(-1)) return;
  Entry& e = entries_[i];
  if (e.finished) return;
  if (e.running)
    e.stopRequested = true;  // ends at its next wait
  else
    Finish(e);
}

void RoutineScheduler::StopEvery(const Component* owner) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.owner != owner || e.finished) continue;
    if (e.running)
      e.stopRequested = true;
    else
      Finish(e);
  }
}

void RoutineScheduler::Step() {
  ++stepping_;
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (e.finished || e.stopRequested || e.running) continue;
    // Every wait lasts at least until the next frame: one begun in this one is passed over here.
    const RoutineWait& wait = e.handle.promise().wait;
    if (Time::frameCount <= wait.sinceFrame) continue;
    bool ready;
    try {
      ready = Ready(wait);
    } catch (...) {
      ReportFault(e.owner, "routine wait", std::current_exception());
      Finish(entries_[i]);
      continue;
    }
    if (ready) Resume(i);
  }
  --stepping_;
  if (stepping_ == 0 && dirty_) Compact();
}

void RoutineScheduler::Compact() {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.finished; }),
                 entries_.end());
  dirty_ = false;
}

}  // namespace engine

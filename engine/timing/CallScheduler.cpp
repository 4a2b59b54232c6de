/*
 * Keeps named calls in one list and runs the due ones from Step. The method is looked up once,
 * when scheduled, and its pointer is kept. Cancelling only marks an entry; Step erases marked
 * entries after its loop, so indices hold while calls schedule or cancel others. Entries hold a
 * plain owner pointer, so an owner's calls must be cancelled before it is destroyed.
 */
#include "engine/timing/CallScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

void CallScheduler::Schedule(Component& owner, std::string_view method, float delay, float interval,
                             bool repeating) {
  const MethodInfo* m = owner.Class().FindMethod(method);
  if (!m || m->arg != MethodArgKind::None) {
    Log::Error("Trying to call method {0}.{1} by name, but it is not registered", owner.Class().name,
               std::string(method));
    return;
  }
  // Written as a negation so that a NaN delay becomes 0 too.
  if (!(delay >= 0.f)) delay = 0.f;
  entries_.push_back(Entry{&owner, std::string(method), m, Time::timeAsDouble + delay, interval, repeating,
                           Time::frameCount});
}

void CallScheduler::CallLater(Component& owner, std::string_view method, float delay) {
  Schedule(owner, method, delay, 0.f, false);
}

void CallScheduler::CallRepeating(Component& owner, std::string_view method, float delay, float interval) {
  Schedule(owner, method, delay, interval, true);
}

void CallScheduler::Cancel(const Component* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.cancelled = true;
}

void CallScheduler::Cancel(const Component* owner, std::string_view method) {
  for (auto& e : entries_)
    if (e.owner == owner && e.name == method) e.cancelled = true;
}

bool CallScheduler::IsPending(const Component* owner, std::string_view method) const {
  for (auto& e : entries_)
    if (!e.cancelled && e.owner == owner && e.name == method) return true;
  return false;
}

size_t CallScheduler::PendingCount() const {
  size_t n = 0;
  for (auto& e : entries_)
    if (!e.cancelled) ++n;
  return n;
}

void CallScheduler::Step() {
  stepping_ = true;
  // Calls scheduled during the loop land past this count and wait for a later Step.
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].cancelled || Time::frameCount <= entries_[i].sinceFrame) continue;
    if (Time::timeAsDouble + Time::kWaitSlack < entries_[i].due) continue;
    Component* owner = entries_[i].owner;
    const MethodInfo* m = entries_[i].method;
    if (entries_[i].repeating) {
      // A non-positive interval repeats every frame.
      float iv = entries_[i].interval;
      // Counts from the old due time, so late frames add no drift: due 2.0 with interval 0.5, run
      // at 2.1, is next due at 2.5.
      entries_[i].due = iv > 0.f ? entries_[i].due + iv : Time::timeAsDouble;
      entries_[i].sinceFrame = Time::frameCount;
    } else {
      // Marked before the invoke, so the method can schedule itself again and IsPending reports
      // only the new entry.
      entries_[i].cancelled = true;
    }
    try {
      m->invoke(owner, MethodArg{});
    } catch (...) {
      // The call may have scheduled more: the list may have moved, but nothing was removed.
      std::string label = "call " + entries_[i].name;
      ReportFault(owner, label.c_str(), std::current_exception());
    }
  }
  stepping_ = false;
  // The remaining entries keep their order, and with it the order of calls.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.cancelled; }),
                 entries_.end());
}

}  // namespace engine

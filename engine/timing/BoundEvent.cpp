/*
 * Resolves each content call by name at the moment of the invoke, then runs the listeners that
 * code registered. A missing component or method is logged and the remaining calls still run.
 */
#include "engine/timing/BoundEvent.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

BoundEvent::ListenerId BoundEvent::AddListener(std::function<void()> listener) {
  // The first id is 1, so removing id 0 matches nothing.
  ListenerId id = ++nextId_;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void BoundEvent::RemoveListener(ListenerId id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.first == id; });
  if (it != listeners_.end()) listeners_.erase(it);
}

void BoundEvent::RemoveAllListeners() { listeners_.clear(); }

bool BoundEvent::ObjectMethodExists(const std::string& method, MethodArgKind arg) {
  return method == "SetActive" && arg == MethodArgKind::Bool;
}

void BoundEvent::Invoke() const {
  // Walk copies: a call may rewire this very event.
  std::vector<Call> calls = calls_;
  for (const Call& call : calls) {
    SceneObject* target = call.target.Get();
    if (!target) continue;
    // This name means the object itself, so it must be caught before the component lookup.
    if (call.component == "SceneObject") {
      if (call.method == "SetActive" && std::holds_alternative<bool>(call.arg))
        target->SetActive(std::get<bool>(call.arg));
      else
        Log::Error("Bound call to unknown object method '{0}' on '{1}'", call.method, target->Path());
      continue;
    }
    Component* c = target->GetComponent(call.component);
    if (!c) {
      Log::Error("Bound call {0}.{1}: '{2}' has no {0}", call.component, call.method, target->Path());
      continue;
    }
    const MethodInfo* m = c->Class().FindMethod(call.method);
    if (!m) {
      Log::Error("Bound call {0}.{1}: no such method", call.component, call.method);
      continue;
    }
    m->invoke(c, call.arg);
  }
  // Copied only now, so listeners added or removed by the calls above already count; one removed
  // by an earlier listener in this loop still runs this time.
  auto listeners = listeners_;
  for (auto& [id, fn] : listeners) fn();
}

}  // namespace engine

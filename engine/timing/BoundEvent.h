#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/MethodArg.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

// An event wired in content: a list of calls (target object, component class, method name,
// optional argument) followed by listeners that code added. Removing all listeners removes only
// the code-added ones. Calls whose target is gone are skipped. A fault in one call ends the
// invoke, like an Event raise.
class BoundEvent {
 public:
  struct Call {
    Ref<SceneObject> target;
    std::string component;  // reflected class name, or "SceneObject" for the object itself
    std::string method;
    MethodArg arg;
  };
  using ListenerId = uint64_t;

  void AddCall(Call call) { calls_.push_back(std::move(call)); }
  const std::vector<Call>& Calls() const { return calls_; }
  std::vector<Call>& MutableCalls() { return calls_; }

  ListenerId AddListener(std::function<void()> listener);
  void RemoveListener(ListenerId id);
  void RemoveAllListeners();
  size_t ListenerCount() const { return listeners_.size(); }

  void Invoke() const;

  // Methods an object itself offers to bound calls ("SetActive" with a bool).
  static bool ObjectMethodExists(const std::string& method, MethodArgKind arg);

 private:
  std::vector<Call> calls_;
  std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
  ListenerId nextId_ = 0;
};

}  // namespace engine

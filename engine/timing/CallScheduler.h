#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
struct MethodInfo;

// Calls by name: a component's registered argument-free method run after a delay in game time,
// once or repeatedly. Due calls run once per frame, in the order they were scheduled.
class CallScheduler {
 public:
  void CallLater(Component& owner, std::string_view method, float delay);
  void CallRepeating(Component& owner, std::string_view method, float delay, float interval);
  void Cancel(const Component* owner);
  void Cancel(const Component* owner, std::string_view method);
  bool IsPending(const Component* owner, std::string_view method) const;
  void Step();
  size_t PendingCount() const;
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    Component* owner;
    std::string name;
    const MethodInfo* method;
    double due;
    float interval;
    bool repeating;
    int64_t sinceFrame;
    bool cancelled = false;
  };
  void Schedule(Component& owner, std::string_view method, float delay, float interval, bool repeating);
  std::vector<Entry> entries_;
  bool stepping_ = false;
};

}  // namespace engine

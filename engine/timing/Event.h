#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Lifetime.h"

namespace engine {

// A multicast callback list. Subscribing appends; unsubscribing removes one matching
// subscription; raising calls a snapshot of the list in subscription order, so handlers may
// subscribe and unsubscribe while it runs. A fault in one handler ends the raise: the handlers
// after it are skipped (raising is not a dispatch boundary). Member subscriptions of an object
// that is gone are skipped.
template <class... Args>
class Event {
 public:
  using Id = uint64_t;

  template <class T>
  void Subscribe(T* object, void (T::*method)(Args...)) {
    Sub s;
    s.object = object;
    s.method = MethodKey(method);
    if constexpr (std::is_base_of_v<Lifetime, T>) {
      s.alive = object->LifeToken();
      s.tracked = true;
    }
    s.call = [object, method](Args... a) { (object->*method)(a...); };
    Add(std::move(s));
  }
  template <class T>
  void Unsubscribe(T* object, void (T::*method)(Args...)) {
    RemoveFirst([&](const Sub& s) { return s.object == object && s.method == MethodKey(method); });
  }

  // A free handler; the id unsubscribes it.
  Id Subscribe(std::function<void(Args...)> handler) {
    Sub s;
    s.id = ++nextId_;
    s.call = std::move(handler);
    Id id = s.id;
    Add(std::move(s));
    return id;
  }
  void Unsubscribe(Id id) {
    RemoveFirst([&](const Sub& s) { return s.id == id; });
  }

  void Raise(Args... args) const {
    std::shared_ptr<const std::vector<Sub>> snapshot = subs_;
    if (!snapshot) return;
    for (const Sub& s : *snapshot) {
      if (s.tracked && s.alive.expired()) continue;
      s.call(args...);
    }
  }

  size_t Count() const { return subs_ ? subs_->size() : 0; }
  void Clear() { subs_.reset(); }

 private:
  struct Sub {
    const void* object = nullptr;
    std::vector<unsigned char> method;
    std::weak_ptr<char> alive;
    bool tracked = false;
    Id id = 0;
    std::function<void(Args...)> call;
  };
  template <class M>
  static std::vector<unsigned char> MethodKey(M m) {
    std::vector<unsigned char> k(sizeof(M));
    std::memcpy(k.data(), &m, sizeof(M));
    return k;
  }
  void Add(Sub s) {
    // Copy on write: a raise in progress keeps its own snapshot.
    auto next = subs_ ? std::make_shared<std::vector<Sub>>(*subs_) : std::make_shared<std::vector<Sub>>();
    next->push_back(std::move(s));
    subs_ = std::move(next);
  }
  template <class P>
  void RemoveFirst(P pred) {
    if (!subs_) return;
    for (size_t i = 0; i < subs_->size(); ++i)
      if (pred((*subs_)[i])) {
        auto next = std::make_shared<std::vector<Sub>>(*subs_);
        next->erase(next->begin() + static_cast<long>(i));
        subs_ = std::move(next);
        return;
      }
  }

  std::shared_ptr<const std::vector<Sub>> subs_;
  Id nextId_ = 0;
};

}  // namespace engine

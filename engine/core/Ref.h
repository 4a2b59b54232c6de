#pragma once
#include <memory>
#include <string>

#include "engine/core/EditorFault.h"

namespace engine {

// A weak handle to a scene object, a component or an asset-owned object. It never owns what it
// points at: once that is destroyed (at the end of the frame of its `Destroy`), the handle reads as
// missing. Dereferencing a missing handle raises an editor fault.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Set(p); }
  Ref(T& p) { Set(&p); }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) {
    if (U* u = o.Get()) Set(u);
  }

  T* Get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return &Require(); }
  T& operator*() const { return Require(); }
  T& Require() const {
    T* p = Get();
    if (!p) throw EditorFault("missing reference", !WasDestroyed());
    return *p;
  }
  void Reset() {
    ptr_ = nullptr;
    token_.reset();
  }
  // True when the handle was set to something that is now gone (as opposed to never set).
  bool WasDestroyed() const { return ptr_ && token_.expired(); }
  // The pointer as set, even if its target is gone: only for identity comparisons.
  const void* Identity() const { return ptr_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  void Set(T* p) {
    ptr_ = p;
    if (p) token_ = p->LifeToken();
  }
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace engine

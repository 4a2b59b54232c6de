#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/content/Asset.h"
#include "engine/content/FieldTraits.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/EditorFault.h"

namespace engine {

class Component;
class SceneObject;
template <class T>
class ClassBuilder;
template <class T>
const ClassInfo& ClassInfoOf();
// Defined with SceneObject.
template <class T>
Component* AddComponentTo(SceneObject& o);

namespace detail {
[[noreturn]] void FailOutOfRange(LoadContext& ctx, bool length, long long value, long long min, long long max);

// Reflected functions receive components as `Component*` and everything else as itself.
template <class T>
T* Self(void* p) {
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(static_cast<Component*>(p));
  else
    return static_cast<T*>(p);
}
template <class T>
const T* Self(const void* p) {
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<const T*>(static_cast<const Component*>(p));
  else
    return static_cast<const T*>(p);
}

template <class A>
struct ArgKindOf;
template <>
struct ArgKindOf<bool> {
  static constexpr MethodArgKind kind = MethodArgKind::Bool;
};
template <>
struct ArgKindOf<int> {
  static constexpr MethodArgKind kind = MethodArgKind::Int;
};
template <>
struct ArgKindOf<float> {
  static constexpr MethodArgKind kind = MethodArgKind::Float;
};
template <>
struct ArgKindOf<std::string> {
  static constexpr MethodArgKind kind = MethodArgKind::String;
};
}  // namespace detail

// Fills a class's ClassInfo from its `static void Describe(ClassBuilder<T>&)`: the one reflection
// function per class, serving content loading, copying, calls by name and bound events.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  ClassBuilder& Name(std::string name) {
    info_.name = std::move(name);
    return *this;
  }

  // Takes over the fields and methods of a reflected base class. A component class whose C++ base
  // is a reflected component class must say so here: lookups by class go by this ancestry.
  template <class B>
  ClassBuilder& Inherit() {
    static_assert(std::is_base_of_v<B, T>);
    static_assert(std::is_base_of_v<Component, T> || std::is_same_v<B, T>,
                  "inheritance of reflected records is not supported");
    const ClassInfo& b = ClassInfoOf<B>();
    info_.base = &b;
    info_.fields.insert(info_.fields.end(), b.fields.begin(), b.fields.end());
    return *this;
  }

  template <class F>
  ClassBuilder& Field(const char* name, F T::*member) {
    FieldInfo f;
    f.name = name;
    f.load = [member](void* o, const nlohmann::json& j, LoadContext& ctx) {
      FieldTraits<F>::Load(j, detail::Self<T>(o)->*member, ctx);
    };
    f.copy = [member](const void* from, void* to, CopyContext& ctx) {
      FieldTraits<F>::Copy(detail::Self<T>(from)->*member, detail::Self<T>(to)->*member, ctx);
    };
    f.dump = [member](const void* o) { return FieldTraits<F>::Dump(detail::Self<T>(o)->*member); };
    if constexpr (std::is_integral_v<F>)
      f.measure = [member](const void* o) { return static_cast<long long>(detail::Self<T>(o)->*member); };
    else if constexpr (requires(const F& v) { v.size(); }) {
      f.measure = [member](const void* o) { return static_cast<long long>((detail::Self<T>(o)->*member).size()); };
      f.measuresLength = true;
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // Content must give the field just described (a whole number, or a list by its length) a value
  // from `min` to `max`: sizes and counts that outside files give get the range a phone can use.
  ClassBuilder& Within(long long min, long long max) {
    FieldInfo& f = info_.fields.back();
    if (!f.measure) throw std::logic_error("Within: field '" + f.name + "' is neither a number nor a list");
    auto load = std::move(f.load);
    auto measure = f.measure;
    const bool length = f.measuresLength;
    f.load = [load, measure, length, min, max](void* o, const nlohmann::json& j, LoadContext& ctx) {
      load(o, j, ctx);
      const long long v = measure(o);
      if (v < min || v > max) detail::FailOutOfRange(ctx, length, v, min, max);
    };
    return *this;
  }

  // Content refuses an instance for which `check` gives a reason (see ClassInfo::check).
  ClassBuilder& Check(std::string (*check)(const T&)) {
    info_.check = [check](const void* o) { return check(*detail::Self<T>(o)); };
    return *this;
  }

  ClassBuilder& Method(const char* name, void (T::*m)()) {
    MethodInfo mi;
    mi.name = name;
    mi.arg = MethodArgKind::None;
    mi.invoke = [m](void* o, const MethodArg&) { (detail::Self<T>(o)->*m)(); };
    info_.methods.push_back(std::move(mi));
    return *this;
  }

  template <class A>
  ClassBuilder& Method(const char* name, void (T::*m)(A)) {
    using Plain = std::remove_cvref_t<A>;
    MethodInfo mi;
    mi.name = name;
    mi.arg = detail::ArgKindOf<Plain>::kind;
    std::string methodName = name;
    mi.invoke = [m, methodName](void* o, const MethodArg& a) {
      const Plain* v = std::get_if<Plain>(&a);
      if (!v) throw EditorFault("method " + methodName + " called with the wrong argument");
      (detail::Self<T>(o)->*m)(*v);
    };
    info_.methods.push_back(std::move(mi));
    return *this;
  }

 private:
  ClassInfo& info_;
};

// Out of line, so that ClassInfoOf, which every lookup by type asks, stays small enough to inline.
template <class T>
[[gnu::noinline]] ClassInfo BuildClassInfo() {
  ClassInfo info;
  info.name = typeid(T).name();
  info.isComponent = std::is_base_of_v<Component, T>;
  if constexpr (std::is_base_of_v<Component, T>) {
    if constexpr (!std::is_abstract_v<T>)
      info.addComponent = [](SceneObject& o) -> Component* { return AddComponentTo<T>(o); };
  } else if constexpr (std::is_default_constructible_v<T>) {
    info.createInstance = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
  }
  ClassBuilder<T> b(info);
  if constexpr (requires { T::Describe(b); }) T::Describe(b);
  if constexpr (std::is_base_of_v<Component, T>)
    info.holds = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
  info.SetUpAncestry();
  return info;
}

namespace detail {
template <class T>
[[gnu::noinline]] const ClassInfo& BuiltClassInfo() {
  static const ClassInfo info = BuildClassInfo<T>();
  return info;
}
}  // namespace detail

// The ClassInfo of T, built on first use. Every lookup by type asks (GetComponent, ComponentAs):
// once built it is one load, inlined, where the guarded static alone kept the call out of line.
template <class T>
inline const ClassInfo& ClassInfoOf() {
  static std::atomic<const ClassInfo*> built{nullptr};
  const ClassInfo* info = built.load(std::memory_order_acquire);
  if (!info) [[unlikely]] {
    info = &detail::BuiltClassInfo<T>();
    built.store(info, std::memory_order_release);
  }
  return *info;
}

// A fresh instance of an asset class named in content: the asset, and the same object as its
// reflected functions expect it (`self`).
struct AssetInstance {
  std::unique_ptr<Asset> asset;
  void* self = nullptr;
};
// Asset classes by ClassInfo (ClassInfo itself cannot make an Asset); filled by RegisterClass.
void RegisterAssetClass(const ClassInfo* info, std::function<AssetInstance()> create);
// An empty instance when `info` is not a registered asset class.
AssetInstance CreateAssetInstance(const ClassInfo* info);

// Makes a class known to content by its reflected name (and, for an asset class, creatable by it).
template <class T>
void RegisterClass() {
  const ClassInfo* info = &ClassInfoOf<T>();
  ClassRegistry::Add(info);
  if constexpr (std::is_base_of_v<Asset, T> && std::is_default_constructible_v<T>)
    RegisterAssetClass(info, [] {
      auto t = std::make_unique<T>();
      void* self = t.get();
      return AssetInstance{std::move(t), self};
    });
}

}  // namespace engine

// AddComponentTo<T> is defined with SceneObject; every file that registers a component class must
// see it, so the two headers come together.
#include "engine/core/SceneObject.h"

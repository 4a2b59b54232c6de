#pragma once
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/CopyContext.h"
#include "engine/content/EnumNames.h"
#include "engine/content/LoadContext.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/timing/BoundEvent.h"

namespace engine {

class Component;
class SceneObject;
class Transform;
template <class T>
class ClassBuilder;
template <class T>
const ClassInfo& ClassInfoOf();

// How a field type is loaded from content, copied into a spawned copy and shown in a dump.
// Every field type a class reflects has a specialisation, declared next to the type (or here, for
// the engine's core types):
//
//   template <>
//   struct FieldTraits<Curve> {
//     static void Load(const nlohmann::json& j, Curve& v, LoadContext& ctx);  // ctx.Fail(...) on bad input
//     static void Copy(const Curve& from, Curve& to, CopyContext& ctx);       // PlainCopy<Curve> for values
//     static nlohmann::json Dump(const Curve& v);
//   };
//
// Load must validate before it reads (a wrong JSON type is `ctx.Fail("expected ...")`, which
// names the file and the JSON pointer); descend into members with `LoadScope` so errors point at
// them. Copy remaps handles that point into the copied tree through the CopyContext.
//
// Content formats of the field kinds defined here:
//   bool, int, float, std::string    true, 3, 0.5, "text" (a float takes integers too)
//   enum                             "Name" with an EnumNames<E> specialisation, else an integer
//   Vector2 / Vector3                [x, y] / [x, y, z]
//   Quaternion                       Euler angles in degrees [x, y, z]
//   Color                            [r, g, b, a], [r, g, b] (opaque) or "#RRGGBB" / "#RRGGBBAA"
//   std::vector<F>                   [F, F, ...] (replaces the whole list)
//   reflected record                 {"field": value, ...} (a struct with Describe, not a component)
//   Ref<SceneObject>, Ref<Transform> {"ref": "Canvas/Header/Label"} or null
//   Ref<T>, T a component class      {"ref": "Canvas/Header/Label"} (the first T on that object) or
//                                    {"ref": "...", "component": "UiLabel"} (the first of that class)
//   T*, T derived from Asset         "configs/LevelConfig" (an asset id) or null
//   BoundEvent                       [{"target": "Path", "component": "Lock" | "SceneObject",
//                                      "method": "Open", "arg": true | 3 | 0.5 | "text"}, ...]
// Reference paths are relative to the file's root: in a template, to its root object ("" or "."
// is the root itself, "Header/Label" a descendant); in a scene file, the first name is one of the
// file's top-level objects. They are resolved once every object of the file exists.
template <class F, class Enable = void>
struct FieldTraits;

// Plain values: copied as they are.
template <class F>
struct PlainCopy {
  static void Copy(const F& from, F& to, CopyContext&) { to = from; }
};

namespace detail {
// The JSON integer as int64; false for non-integers and unsigned values beyond int64.
inline bool ReadInteger(const nlohmann::json& j, int64_t& out) {
  if (j.is_number_unsigned()) {
    auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (!j.is_number_integer()) return false;
  out = j.get<int64_t>();
  return true;
}

// A finite number that fits a float (a double beyond float range has no defined conversion).
inline float ReadFloat(const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_number()) ctx.Fail("expected a number");
  double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) ctx.Fail("number out of range");
  return static_cast<float>(d);
}

template <class F>
concept ReflectedRecord = !std::is_base_of_v<Component, F> && requires(ClassBuilder<F>& b) { F::Describe(b); };

template <class E>
concept NamedEnum = requires { EnumNames<E>::values; };

// Bodies that need the complete scene types live in FieldTraits.cpp.
nlohmann::json DumpReference(const SceneObject* object);
nlohmann::json DumpReference(const Transform* transform);
nlohmann::json DumpReference(const Component* component);
}  // namespace detail

template <>
struct FieldTraits<bool> : PlainCopy<bool> {
  static void Load(const nlohmann::json& j, bool& v, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected a boolean");
    v = j.get<bool>();
  }
  static nlohmann::json Dump(bool v) { return v; }
};

template <>
struct FieldTraits<int> : PlainCopy<int> {
  static void Load(const nlohmann::json& j, int& v, LoadContext& ctx) {
    int64_t x = 0;
    if (!j.is_number_integer()) ctx.Fail("expected an integer");
    if (!detail::ReadInteger(j, x) || x < INT32_MIN || x > INT32_MAX) ctx.Fail("integer out of range");
    v = static_cast<int>(x);
  }
  static nlohmann::json Dump(int v) { return v; }
};

template <>
struct FieldTraits<float> : PlainCopy<float> {
  static void Load(const nlohmann::json& j, float& v, LoadContext& ctx) { v = detail::ReadFloat(j, ctx); }
  static nlohmann::json Dump(float v) { return v; }
};

template <>
struct FieldTraits<std::string> : PlainCopy<std::string> {
  static void Load(const nlohmann::json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string");
    v = j.get<std::string>();
  }
  static nlohmann::json Dump(const std::string& v) { return v; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E> {
  static void Load(const nlohmann::json& j, E& v, LoadContext& ctx) {
    if constexpr (detail::NamedEnum<E>) {
      if (j.is_string()) {
        const auto& text = j.get_ref<const std::string&>();
        for (const auto& [value, name] : EnumNames<E>::values)
          if (text == name) {
            v = value;
            return;
          }
        ctx.Fail("unknown value '" + text + "', expected one of " + NameList());
      }
    }
    int64_t x = 0;
    if (!j.is_number_integer())
      ctx.Fail(detail::NamedEnum<E> ? "expected one of " + NameList() : std::string("expected an integer"));
    if (!detail::ReadInteger(j, x) || !std::in_range<std::underlying_type_t<E>>(x)) ctx.Fail("integer out of range");
    E e = static_cast<E>(x);
    if constexpr (detail::NamedEnum<E>) {
      bool listed = false;
      for (const auto& entry : EnumNames<E>::values) listed = listed || entry.first == e;
      if (!listed) ctx.Fail(std::to_string(x) + " is not a value of the enum, expected one of " + NameList());
    }
    v = e;
  }
  static nlohmann::json Dump(E v) {
    if constexpr (detail::NamedEnum<E>)
      for (const auto& [value, name] : EnumNames<E>::values)
        if (value == v) return name;
    return static_cast<int64_t>(v);
  }

 private:
  static std::string NameList() {
    std::string out;
    if constexpr (detail::NamedEnum<E>)
      for (const auto& entry : EnumNames<E>::values) out += (out.empty() ? "\"" : ", \"") + std::string(entry.second) + "\"";
    return out;
  }
};

template <>
struct FieldTraits<Vector2> : PlainCopy<Vector2> {
  static void Load(const nlohmann::json& j, Vector2& v, LoadContext& ctx);
  static nlohmann::json Dump(const Vector2& v) { return {v.x, v.y}; }
};

template <>
struct FieldTraits<Vector3> : PlainCopy<Vector3> {
  static void Load(const nlohmann::json& j, Vector3& v, LoadContext& ctx);
  static nlohmann::json Dump(const Vector3& v) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldTraits<Quaternion> : PlainCopy<Quaternion> {
  static void Load(const nlohmann::json& j, Quaternion& v, LoadContext& ctx);
  static nlohmann::json Dump(const Quaternion& v);
};

template <>
struct FieldTraits<Color> : PlainCopy<Color> {
  static void Load(const nlohmann::json& j, Color& v, LoadContext& ctx);
  static nlohmann::json Dump(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};

template <class F>
struct FieldTraits<std::vector<F>> {
  static void Load(const nlohmann::json& j, std::vector<F>& v, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected a list");
    // Elements start from their defaults, not from what the list held before.
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      LoadScope scope(ctx, std::to_string(i));
      if constexpr (std::is_same_v<F, bool>) {
        bool b = false;
        FieldTraits<bool>::Load(j[i], b, ctx);
        v[i] = b;
      } else {
        FieldTraits<F>::Load(j[i], v[i], ctx);
      }
    }
  }
  static void Copy(const std::vector<F>& from, std::vector<F>& to, CopyContext& ctx) {
    to.clear();
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) {
      if constexpr (std::is_same_v<F, bool>)
        to[i] = from[i];
      else
        FieldTraits<F>::Copy(from[i], to[i], ctx);
    }
  }
  static nlohmann::json Dump(const std::vector<F>& v) {
    nlohmann::json out = nlohmann::json::array();
    for (size_t i = 0; i < v.size(); ++i) out.push_back(FieldTraits<F>::Dump(v[i]));
    return out;
  }
};

// A struct with its own Describe that is not a component: an object of its fields.
template <class F>
struct FieldTraits<F, std::enable_if_t<detail::ReflectedRecord<F>>> {
  static void Load(const nlohmann::json& j, F& v, LoadContext& ctx) { ctx.LoadFields(ClassInfoOf<F>(), &v, j); }
  static void Copy(const F& from, F& to, CopyContext& ctx) {
    // Unreflected members come along; reflected ones are copied through their traits so that
    // handles inside are remapped.
    if constexpr (std::is_copy_assignable_v<F>) to = from;
    for (const FieldInfo& f : ClassInfoOf<F>().fields) f.copy(&from, &to, ctx);
  }
  static nlohmann::json Dump(const F& v) {
    nlohmann::json out = nlohmann::json::object();
    for (const FieldInfo& f : ClassInfoOf<F>().fields) out[f.name] = f.dump(&v);
    return out;
  }
};

template <class T>
struct FieldTraits<Ref<T>> {
  static void Load(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx) {
    if (j.is_null()) {
      v.Reset();
    } else if constexpr (std::is_same_v<T, SceneObject>) {
      v = ctx.ResolveObject(j);
    } else if constexpr (std::is_same_v<T, Transform>) {
      v = ctx.ResolveTransform(j);
    } else {
      static_assert(std::is_base_of_v<Component, T>, "Ref fields point to scene objects, transforms or components");
      std::string expected = std::is_same_v<T, Component> ? std::string("component") : ClassInfoOf<T>().name;
      Component* c = ctx.ResolveComponent(j, expected,
                                          [](Component* candidate) { return dynamic_cast<T*>(candidate) != nullptr; });
      v = Ref<T>(dynamic_cast<T*>(c));
    }
  }
  static void Copy(const Ref<T>& from, Ref<T>& to, CopyContext& ctx) {
    if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Transform>) {
      to = ctx.Remap(from);
    } else {
      T* p = from.Get();
      to = p ? Ref<T>(dynamic_cast<T*>(ctx.ComponentOf(p))) : Ref<T>();
    }
  }
  static nlohmann::json Dump(const Ref<T>& v) { return detail::DumpReference(v.Get()); }
};

// Assets are shared, never copied: a copy points at the same asset.
template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Asset, std::remove_const_t<T>>>> : PlainCopy<T*> {
  static void Load(const nlohmann::json& j, T*& v, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    Asset& a = ctx.LoadAsset(j);
    T* t = dynamic_cast<T*>(&a);
    if (!t) ctx.Fail("asset '" + a.id + "' is not of the kind this field takes");
    v = t;
  }
  static nlohmann::json Dump(const T* v) { return v ? nlohmann::json(v->id) : nlohmann::json(nullptr); }
};

// Content-wired calls; the listeners code adds are not content and are not copied.
template <>
struct FieldTraits<BoundEvent> {
  static void Load(const nlohmann::json& j, BoundEvent& v, LoadContext& ctx);
  static void Copy(const BoundEvent& from, BoundEvent& to, CopyContext& ctx);
  static nlohmann::json Dump(const BoundEvent& v);
};

}  // namespace engine

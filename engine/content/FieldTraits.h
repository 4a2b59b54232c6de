#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/CopyContext.h"
#include "engine/content/LoadContext.h"

namespace engine {

// How a field type is loaded from content, copied into a spawned copy and shown in a dump.
// Every field type a class reflects has a specialisation, declared next to the type.
//   static void Load(const nlohmann::json&, F&, LoadContext&);
//   static void Copy(const F& from, F& to, CopyContext&);
//   static nlohmann::json Dump(const F&);
template <class F, class Enable = void>
struct FieldTraits;

// Plain values: copied as they are.
template <class F>
struct PlainCopy {
  static void Copy(const F& from, F& to, CopyContext&) { to = from; }
};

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
    if (!j.is_number_integer()) ctx.Fail("expected an integer");
    auto x = j.get<int64_t>();
    if (x < INT32_MIN || x > INT32_MAX) ctx.Fail("integer out of range");
    v = static_cast<int>(x);
  }
  static nlohmann::json Dump(int v) { return v; }
};

template <>
struct FieldTraits<float> : PlainCopy<float> {
  static void Load(const nlohmann::json& j, float& v, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number");
    v = j.get<float>();
  }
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

}  // namespace engine

/*
 * Stores named floats in a list searched from the front, and converts that list to and from a JSON
 * object. Set replaces the value of a known name and appends a new one, so names stay unique and
 * the first match is the only one.
 */
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/FieldTraits.h"

namespace engine {

// A material's named float properties ("_CropAmount": 0.5). Few per material, so a short list
// in the order set.
class MaterialFloats {
 public:
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  float Get(std::string_view name, float fallback = 0.f) const {
    const float* v = Find(name);
    return v ? *v : fallback;
  }
  void Set(std::string_view name, float value) {
    for (auto& [n, v] : entries_)
      if (n == name) {
        v = value;
        return;
      }
    entries_.emplace_back(std::string(name), value);
  }
  const std::vector<std::pair<std::string, float>>& Entries() const { return entries_; }

 private:
  // The pointer goes into entries_, so it must not be kept across a Set, which may reallocate the
  // list.
  const float* Find(std::string_view name) const {
    for (const auto& [n, v] : entries_)
      if (n == name) return &v;
    return nullptr;
  }
  std::vector<std::pair<std::string, float>> entries_;
};

// Content: an object of names and numbers, {"_CropAmount": 1}.
template <>
struct FieldTraits<MaterialFloats> : PlainCopy<MaterialFloats> {
  static void Load(const nlohmann::json& j, MaterialFloats& v, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object of named numbers");
    // Starting empty makes loading replace the old properties instead of merging with them.
    v = MaterialFloats{};
    for (auto it = j.begin(); it != j.end(); ++it) {
      // Puts the property's name in the context while its number loads.
      LoadScope scope(ctx, it.key());
      float f = 0.f;
      FieldTraits<float>::Load(it.value(), f, ctx);
      v.Set(it.key(), f);
    }
  }
  static nlohmann::json Dump(const MaterialFloats& v) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [n, f] : v.Entries()) out[n] = f;
    return out;
  }
};

}  // namespace engine

#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MethodArg.h"

namespace engine {

class Component;
class SceneObject;
class LoadContext;
class CopyContext;

// One reflected field: how content sets it and how a copy takes it over.
struct FieldInfo {
  std::string name;
  std::function<void(void* object, const nlohmann::json& value, LoadContext& ctx)> load;
  std::function<void(const void* from, void* to, CopyContext& ctx)> copy;
  std::function<nlohmann::json(const void* object)> dump;
  // A whole-number field's value, or a list's length, for range checks (see ClassBuilder::Within);
  // empty for other fields.
  std::function<long long(const void* object)> measure;
  bool measuresLength = false;
};

// One method that may be called by name (delayed calls, bound events, clip events).
struct MethodInfo {
  std::string name;
  MethodArgKind arg = MethodArgKind::None;
  std::function<void(void* object, const MethodArg& arg)> invoke;
};

// What the engine knows of a class: its name, its fields in declaration order and its callable
// methods. Filled once by the class's own `Describe` function.
//
// Every class also gets an id, and its ancestry (the ids of its reflected bases, outermost first,
// then its own), so that "is this component a T" is one comparison wherever it is asked.
struct ClassInfo {
  static constexpr size_t kMaxDepth = 8;  // reflected bases one class may have, itself included

  std::string name;
  const ClassInfo* base = nullptr;
  bool isComponent = false;
  uint32_t id = 0;
  uint32_t depth = 0;  // reflected bases above this class
  uint32_t ancestry[kMaxDepth] = {};
  // Components: whether a component is of this class by the language's own test (dynamic_cast),
  // which the ancestry must agree with.
  bool (*holds)(const Component*) = nullptr;
  // Components: adds a new instance to an object. Records and assets: a fresh default instance.
  std::function<Component*(SceneObject&)> addComponent;
  std::function<std::shared_ptr<void>()> createInstance;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Why content must refuse a loaded instance (empty: usable), asked once its whole file is
  // loaded, so that references within the file are resolved by then.
  std::function<std::string(const void* object)> check;

  const MethodInfo* FindMethod(std::string_view method) const;
  const FieldInfo* FindField(std::string_view field) const;
  // This class or one derived from it, as the reflected classes declare it (content's lookups
  // by name).
  bool IsA(const ClassInfo* other) const {
    return other && other->depth <= depth && ancestry[other->depth] == other->id;
  }
  // What lookups by type (ComponentAs) found out about instances of this class, by the other
  // class's id: 0 not asked yet, 1 not one, 2 one. Asked once by the language's own test, then
  // read, so that it holds also for C++ bases that declare no reflection. Main thread only.
  uint8_t KnownDerivation(uint32_t otherId) const { return otherId < derivations_.size() ? derivations_[otherId] : 0; }
  void LearnDerivation(uint32_t otherId, bool derives) const {
    if (otherId >= derivations_.size()) derivations_.resize(otherId + 1, 0);
    derivations_[otherId] = derives ? 2 : 1;
  }
  bool IsA(std::string_view otherName) const;
  // Gives the class its id and ancestry once its base is known (by ClassBuilder).
  void SetUpAncestry();

 private:
  mutable std::vector<uint8_t> derivations_;
};

// Classes that content may name, by name.
class ClassRegistry {
 public:
  static void Add(const ClassInfo* info);
  static const ClassInfo* Find(std::string_view name);
  static std::vector<const ClassInfo*> All();
};

}  // namespace engine

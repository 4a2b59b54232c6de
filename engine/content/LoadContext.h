#pragma once
#include <functional>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/Ref.h"

namespace engine {

class Asset;
class AssetDatabase;
class Component;
class SceneObject;
class Transform;
struct ClassInfo;

// Where a value being loaded comes from (file and JSON pointer, for errors) and how references in it
// are resolved: object paths relative to the file's root, assets by id through the database.
class LoadContext {
 public:
  explicit LoadContext(std::string file, AssetDatabase* assets = nullptr) : file_(std::move(file)), assets_(assets) {}

  const std::string& File() const { return file_; }
  std::string Pointer() const;
  // Scoped descent into a member or element, for error messages (see LoadScope).
  void Push(const std::string& token) { path_.push_back(token); }
  void Pop() { path_.pop_back(); }
  // The whole position, to come back to a place remembered earlier.
  const std::vector<std::string>& Tokens() const { return path_; }
  void SetTokens(std::vector<std::string> tokens) { path_ = std::move(tokens); }
  [[noreturn]] void Fail(const std::string& message) const { throw ContentError(file_, Pointer(), message); }

  // Shape checks shared by every loader; each fails at the offending place.
  void ExpectObject(const nlohmann::json& j) const;
  // Every key of `object` is one of `allowed` (a misspelt key is an error, not a silent default).
  void CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed);
  // nullptr when the key is absent.
  static const nlohmann::json* Member(const nlohmann::json& object, const char* key);
  std::string RequireString(const nlohmann::json& object, const char* key);
  std::string OptionalString(const nlohmann::json& object, const char* key, std::string fallback);

  // What paths are relative to: a template's root object, or a scene file's top-level objects
  // (the first name of a path picks one of them).
  void SetObjectRoot(SceneObject* root);
  void SetFileRoots(std::vector<SceneObject*> roots);
  // nullptr when the path leads nowhere; fails when the file has no objects at all.
  SceneObject* FindObject(const std::string& path) const;
  SceneObject& RequireObject(const std::string& path) const;

  // {"ref": "path"} and {"ref": "path", "component": "Class"}; fail when they lead nowhere.
  Ref<SceneObject> ResolveObject(const nlohmann::json& ref);
  Ref<Transform> ResolveTransform(const nlohmann::json& ref);
  // The first component on the referenced object that `accepts` (and, when the reference names a
  // class, is of that class); `expected` names the field's class for the error.
  Component* ResolveComponent(const nlohmann::json& ref, const std::string& expected,
                              const std::function<bool(Component*)>& accepts);

  AssetDatabase* Assets() const { return assets_; }
  // The asset a JSON id names, loaded on first use.
  Asset& LoadAsset(const nlohmann::json& id);

  // {"field": value, ...} into `self` (a Component* or the record itself, as void*).
  void LoadFields(const ClassInfo& info, void* self, const nlohmann::json& fields);

  // Steps to run once the whole file is loaded (`RunDeferred`). What a step writes to must stay
  // where it is until then.
  void Defer(std::function<void()> step) { deferred_.push_back(std::move(step)); }
  void RunDeferred();

 private:
  struct RefTarget {
    SceneObject* object = nullptr;
    std::string path;
    std::string component;
  };
  RefTarget ReadRef(const nlohmann::json& ref, bool allowComponent);

  std::string file_;
  AssetDatabase* assets_;
  SceneObject* root_ = nullptr;
  std::vector<SceneObject*> fileRoots_;
  bool hasObjects_ = false;
  std::vector<std::string> path_;
  std::vector<std::function<void()>> deferred_;
};

// RAII descent for LoadContext::Push/Pop.
class LoadScope {
 public:
  LoadScope(LoadContext& ctx, const std::string& token) : ctx_(ctx) { ctx_.Push(token); }
  ~LoadScope() { ctx_.Pop(); }
  LoadScope(const LoadScope&) = delete;
  LoadScope& operator=(const LoadScope&) = delete;

 private:
  LoadContext& ctx_;
};

}  // namespace engine

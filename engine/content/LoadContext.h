#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"

namespace engine {

class SceneObject;
class AssetDatabase;

// Where a value being loaded comes from (file and JSON pointer, for errors) and how references in it
// are resolved: object paths relative to the file's root, assets by id. References are resolved
// after the whole file's objects exist (`Defer`).
class LoadContext {
 public:
  LoadContext(std::string file, SceneObject* root, AssetDatabase* assets)
      : file_(std::move(file)), root_(root), assets_(assets) {}

  const std::string& File() const { return file_; }
  std::string Pointer() const;
  // Scoped descent into a member or element, for error messages.
  void Push(const std::string& token) { path_.push_back(token); }
  void Pop() { path_.pop_back(); }
  [[noreturn]] void Fail(const std::string& message) const { throw ContentError(file_, Pointer(), message); }

  SceneObject* Root() const { return root_; }
  void SetRoot(SceneObject* root) { root_ = root; }
  AssetDatabase* Assets() const { return assets_; }

  void Defer(std::function<void()> step) { deferred_.push_back(std::move(step)); }
  void RunDeferred();

 private:
  std::string file_;
  SceneObject* root_;
  AssetDatabase* assets_;
  std::vector<std::string> path_;
  std::vector<std::function<void()>> deferred_;
};

// RAII descent for LoadContext::Push/Pop.
class LoadScope {
 public:
  LoadScope(LoadContext& ctx, const std::string& token) : ctx_(ctx) { ctx_.Push(token); }
  ~LoadScope() { ctx_.Pop(); }

 private:
  LoadContext& ctx_;
};

}  // namespace engine

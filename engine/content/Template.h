#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "engine/content/Asset.h"
#include "engine/content/ClassBuilder.h"

namespace engine {

class AssetDatabase;
class LoadContext;
class SceneObject;

// A prototype object tree that copies are spawned from ({"class": "Template", "root": {...}}).
// The prototype lives in its database's non-live scene, so it never runs; see Spawn.
class Template : public Asset {
 public:
  explicit Template(SceneObject& root) : root_(&root) {}
  const SceneObject& Root() const { return *root_; }

  static void Describe(ClassBuilder<Template>& c) { c.Name("Template"); }
  // The loader AssetDatabase uses for the "Template" class.
  static std::unique_ptr<Asset> Load(const nlohmann::json& document, LoadContext& ctx, AssetDatabase& db);

 private:
  SceneObject* root_;
};

}  // namespace engine

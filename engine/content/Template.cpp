/*
 * Loads a template file by building its tree in a staging scene, loading its fields, and copying
 * the result into the database's prototype scene, where the returned asset points at it.
 */
#include "engine/content/Template.h"

#include <nlohmann/json.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/content/ObjectTreeLoader.h"
#include "engine/content/TreeCopier.h"
#include "engine/core/Scene.h"

namespace engine {

std::unique_ptr<Asset> Template::Load(const nlohmann::json& document, LoadContext& ctx, AssetDatabase& db) {
  ctx.CheckKeys(document, {"class", "root"});
  const nlohmann::json* root = LoadContext::Member(document, "root");
  if (!root) ctx.Fail("missing \"root\"");
  // Built aside and moved in only when whole: a faulty file leaves no prototype objects behind.
  Scene staging(false);
  ObjectTreeLoader loader(staging, ctx);
  SceneObject* built = nullptr;
  {
    LoadScope scope(ctx, "root");
    built = &loader.Build(*root, nullptr);
  }
  // Paths in the file start at this object, so it must be set before the fields and their
  // references are loaded.
  ctx.SetObjectRoot(built);
  loader.LoadFields();
  ctx.RunDeferred();
  TreeCopier copier(db.Prototypes());
  SceneObject& prototype = copier.Add(*built, nullptr);
  copier.CopyFields();
  return std::make_unique<Template>(prototype);
}

}  // namespace engine

/*
 * Builds and fills a scene file's objects in a local staging scene, then copies the finished trees
 * into the caller's scene within one build. Errors in the file surface during the first stage,
 * before the target scene is touched.
 */
#include "engine/content/SceneFile.h"

#include <nlohmann/json.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/content/ObjectTreeLoader.h"
#include "engine/content/TreeCopier.h"
#include "engine/core/Scene.h"

namespace engine {

std::vector<SceneObject*> LoadSceneFile(Scene& scene, const std::string& id, AssetDatabase& db) {
  std::string file = db.FileOf(id);
  if (!db.Exists(id)) throw ContentError(file, "", "no such scene file");
  nlohmann::json document = AssetDatabase::ReadJsonFile(file);
  // Built first where no code runs; only a whole, checked file reaches the live scene.
  Scene staging(false);
  LoadContext ctx(file, &db);
  ObjectTreeLoader loader(staging, ctx);
  try {
    ctx.ExpectObject(document);
    ctx.CheckKeys(document, {"class", "objects"});
    if (ctx.RequireString(document, "class") != "Scene") {
      LoadScope scope(ctx, "class");
      ctx.Fail("expected \"Scene\"");
    }
    const nlohmann::json* objects = LoadContext::Member(document, "objects");
    if (!objects) ctx.Fail("missing \"objects\"");
    LoadScope scope(ctx, "objects");
    if (!objects->is_array()) ctx.Fail("expected a list");
    for (size_t i = 0; i < objects->size(); ++i) {
      LoadScope item(ctx, std::to_string(i));
      loader.Build((*objects)[i], nullptr);
    }
    // References are resolved against these roots, so they are set before LoadFields; deferred
    // steps come last, when the fields are loaded.
    ctx.SetFileRoots(loader.TopLevel());
    loader.LoadFields();
    ctx.RunDeferred();
  } catch (const nlohmann::json::exception& e) {
    // Errors from the JSON library do not name the file, so they are turned into ContentError
    // here.
    throw ContentError(file, ctx.Pointer(), e.what());
  }

  std::vector<SceneObject*> out;
  scene.BeginBuild();
  // Closes the build on every way out, including a throw from the copying below.
  struct End {
    Scene& scene;
    ~End() { scene.EndBuild(); }
  } end{scene};
  TreeCopier copier(scene);
  for (SceneObject* root : loader.TopLevel()) out.push_back(&copier.Add(*root, nullptr));
  // Waits until all roots are added, so that a handle from one top-level tree into another finds
  // its copy.
  copier.CopyFields();
  return out;
}

}  // namespace engine

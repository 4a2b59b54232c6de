#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/content/Asset.h"
#include "engine/content/ClassBuilder.h"
#include "engine/content/ContentError.h"
#include "engine/content/LoadContext.h"

#ifndef TR_CONTENT_DIR
#define TR_CONTENT_DIR "content"
#endif

namespace engine {

class Scene;

// Content files
// -------------
// Everything content is JSON under the content root (TR_CONTENT_DIR unless the database is given
// another directory). An asset's id is its path relative to the root without ".json"
// ("configs/LevelConfig"); files of other kinds keep their extension in the id
// ("sprites/tile.png") and are read by the loader registered for that extension.
//
//   asset     {"class": "LevelConfig", "fields": {"levels": [...]}}
//             the class is a registered reflected class deriving from Asset (RegisterClass<T>),
//             or a kind with its own loader (RegisterKind), such as Template.
//   template  {"class": "Template", "root": OBJECT}
//   scene     {"class": "Scene", "objects": [OBJECT, ...]}          (LoadSceneFile, not an asset)
//
//   OBJECT    {"name": "Lock",                      required
//              "tag": "Lock", "active": true,       optional, as are all below
//              "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//              "components": [{"class": "Lock", "enabled": true, "fields": {"keysNeeded": 3}}],
//              "children": [OBJECT, ...]}
//   or an instance of another template, its root's values overridable:
//             {"template": "templates/lock",         required
//              "name": ..., "tag": ..., "active": ..., "position": ..., "rotation": ..., "scale": ...,
//              "overrides": [{"path": "Door",        relative to the instance ("" is its root)
//                             "class": "Lock",       the first component of that class there
//                             "enabled": false, "fields": {"keysNeeded": 5}}]}
//
// Field values are written as FieldTraits.h describes. References ({"ref": "path"}, bound-event
// targets) are paths relative to the file's root and may point anywhere in the file, into nested
// instances too. Unknown keys, classes, fields and asset ids are errors: a ContentError naming the
// file and the JSON pointer of the fault. A failed load leaves nothing behind.
//
// Owns every asset it loads (once, cached by id; they live as long as the database) and the
// non-live scene that holds the templates' prototype objects.
class AssetDatabase {
 public:
  // Reads a file of another kind (a picture, a mesh, a font) into an asset.
  using FileLoader = std::function<std::unique_ptr<Asset>(const std::string& file, AssetDatabase& db)>;
  // Reads a JSON asset whose class code handles itself; `ctx` names the file for errors.
  using KindLoader =
      std::function<std::unique_ptr<Asset>(const nlohmann::json& document, LoadContext& ctx, AssetDatabase& db)>;

  explicit AssetDatabase(std::string contentRoot = TR_CONTENT_DIR);
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  const std::string& ContentRoot() const { return root_; }
  // The file behind an id; ContentError for ids that are empty, absolute or leave the root.
  std::string FileOf(const std::string& id) const;
  static bool IsValidId(const std::string& id);
  // Loaded, or a file for it exists.
  bool Exists(const std::string& id) const;
  bool IsLoading(const std::string& id) const { return loading_.count(id) > 0; }

  // The asset, loaded on first use. ContentError when it is missing or faulty.
  Asset& Load(const std::string& id);
  template <class T>
  T& Load(const std::string& id) {
    Asset& a = Load(id);
    if (T* t = dynamic_cast<T*>(&a)) return *t;
    std::string kind = "the requested kind";
    if constexpr (requires(ClassBuilder<T>& b) { T::Describe(b); }) kind = ClassInfoOf<T>().name;
    throw ContentError(FileOf(id), "", "asset '" + id + "' is not a " + kind);
  }
  // Already loaded (or added), else nullptr; never reads a file.
  Asset* Find(const std::string& id) const;
  // An asset made by code, under an id content may name.
  Asset& Add(const std::string& id, std::unique_ptr<Asset> asset);

  void RegisterLoader(const std::string& extension, FileLoader loader);  // "png", without the dot
  void RegisterKind(const std::string& className, KindLoader loader);

  // Where template prototypes live: a scene that is not live, so they never run.
  Scene& Prototypes() { return *prototypes_; }

  // A whole JSON file; ContentError when it cannot be read or has a syntax error.
  static nlohmann::json ReadJsonFile(const std::string& file);

 private:
  std::unique_ptr<Asset> LoadJsonAsset(const std::string& file);

  std::string root_;
  std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets_;
  std::map<std::string, FileLoader, std::less<>> loaders_;
  std::map<std::string, KindLoader, std::less<>> kinds_;
  std::set<std::string, std::less<>> loading_;
  // Declared after the assets so that it goes first: prototype components die while the assets
  // they point at still exist.
  std::unique_ptr<Scene> prototypes_;
};

}  // namespace engine

/*
 * Turns asset ids into loaded objects and keeps them for later calls. Load looks in the cache
 * first, then maps the id to a file, marks the id as in progress and picks a reader: the loader
 * registered for the extension or, for an id without one, LoadJsonAsset, which goes by the
 * document's "class". Readers receive the database and may load further assets through it, so
 * loads can nest. An asset enters the cache through Add only after its reader has succeeded, so a
 * failed load leaves no entry for its id.
 */
#include "engine/content/AssetDatabase.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/content/Template.h"
#include "engine/core/BoundedJson.h"
#include "engine/core/FileBytes.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// The extension of the id's last segment, without the dot; empty for JSON ids.
std::string ExtensionOf(const std::string& id) {
  size_t slash = id.rfind('/');
  size_t dot = id.rfind('.');
  // A dot in a folder name does not count: "v1.2/tile" has no extension, while "sprites/tile.png"
  // has "png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return id.substr(dot + 1);
}

// nlohmann's messages start with an internal tag ("[json.exception.parse_error.101] ").
std::string PlainMessage(const char* what) {
  std::string m = what;
  if (!m.empty() && m.front() == '[') {
    size_t end = m.find("] ");
    if (end != std::string::npos) m.erase(0, end + 2);
  }
  return m;
}

// Our largest content file is a few tens of kilobytes.
constexpr std::uintmax_t kMaxContentFileBytes = 8u << 20;

// Keeps an id in the loading set for the length of a scope. The destructor also runs when a reader
// throws, so a failed asset can be tried again instead of counting as in progress for good.
struct LoadingMark {
  std::set<std::string, std::less<>>& loading;
  std::string id;
  LoadingMark(std::set<std::string, std::less<>>& l, std::string i) : loading(l), id(std::move(i)) { loading.insert(id); }
  ~LoadingMark() { loading.erase(id); }
};
}  // namespace

AssetDatabase::AssetDatabase(std::string contentRoot)
    : root_(std::move(contentRoot)), prototypes_(std::make_unique<Scene>(false)) {
  RegisterKind("Template", &Template::Load);
}

AssetDatabase::~AssetDatabase() {
  prototypes_.reset();
  assets_.clear();
}

bool AssetDatabase::IsValidId(const std::string& id) {
  // The last character is tested here because the loop below would miss it: after the "a" of "a/"
  // nothing is left, and it ends without seeing an empty part.
  if (id.empty() || id.front() == '/' || id.back() == '/' || id.find('\\') != std::string::npos) return false;
  std::string_view rest = id;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  // "configs/LevelConfig.json" would name the same file as "configs/LevelConfig", and the one
  // asset could then be loaded twice under two ids.
  return ExtensionOf(id) != "json";
}

std::string AssetDatabase::FileOf(const std::string& id) const {
  std::string file = root_ + "/" + id;
  if (!IsValidId(id)) throw ContentError(file, "", "'" + id + "' is not an asset id (a path under the content root, JSON files without \".json\")");
  return ExtensionOf(id).empty() ? file + ".json" : file;
}

bool AssetDatabase::Exists(const std::string& id) const {
  // An asset added by code counts as existing though it may have no file.
  if (assets_.count(id)) return true;
  // Tested before FileOf, which throws on a malformed id where this method answers false.
  if (!IsValidId(id)) return false;
  // With an error code, a file system failure reads as "not there" instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(FileOf(id), ec);
}

Asset* AssetDatabase::Find(const std::string& id) const {
  auto it = assets_.find(id);
  return it == assets_.end() ? nullptr : it->second.get();
}

Asset& AssetDatabase::Add(const std::string& id, std::unique_ptr<Asset> asset) {
  // Replacing an asset would leave dangling every pointer handed out to the old one.
  if (!asset || assets_.count(id)) throw std::logic_error("cannot add asset '" + id + "'");
  asset->id = id;
  auto& slot = assets_[id];
  slot = std::move(asset);
  // The map holds pointers, so this reference stays good while more assets are added.
  return *slot;
}

void AssetDatabase::RegisterLoader(const std::string& extension, FileLoader loader) {
  loaders_[extension] = std::move(loader);
}

void AssetDatabase::RegisterKind(const std::string& className, KindLoader loader) {
  kinds_[className] = std::move(loader);
}

Asset& AssetDatabase::Load(const std::string& id) {
  if (Asset* a = Find(id)) return *a;
  std::string file = FileOf(id);
  // If A refers to B and B back to A, the second Load of A finds nothing in the cache, as A is
  // added only at the end; without this test the two would call each other without end.
  if (IsLoading(id)) throw ContentError(file, "", "asset '" + id + "' refers back to itself");
  if (!Exists(id)) throw ContentError(file, "", "no such asset");
  // Set after the test above, which would otherwise find this call's own mark. A refused inner
  // call makes no mark, so it cannot erase the outer one.
  LoadingMark mark(loading_, id);
  std::unique_ptr<Asset> asset;
  std::string extension = ExtensionOf(id);
  if (extension.empty()) {
    asset = LoadJsonAsset(file);
  } else {
    auto it = loaders_.find(extension);
    if (it == loaders_.end()) throw ContentError(file, "", "no loader for '." + extension + "' files");
    try {
      asset = it->second(file, *this);
    } catch (const ContentError&) {
      // Passed on unchanged, since it may come from a nested load and name that asset's file
      // rather than this one.
      throw;
    } catch (const std::exception& e) {
      throw ContentError(file, "", e.what());
    }
  }
  if (!asset) throw ContentError(file, "", "could not be loaded");
  return Add(id, std::move(asset));
}

std::unique_ptr<Asset> AssetDatabase::LoadJsonAsset(const std::string& file) {
  nlohmann::json document = ReadJsonFile(file);
  LoadContext ctx(file, this);
  try {
    ctx.ExpectObject(document);
    std::string className = ctx.RequireString(document, "class");
    // Kinds come before registered classes and get the whole document, so the check for unknown
    // keys below does not apply to them.
    if (auto kind = kinds_.find(className); kind != kinds_.end()) return kind->second(document, ctx, *this);
    if (className == "Scene") {
      LoadScope scope(ctx, "class");
      ctx.Fail("a scene is not an asset: load it as a scene");
    }
    ctx.CheckKeys(document, {"class", "fields"});
    const ClassInfo* info = ClassRegistry::Find(className);
    // Stays empty both for an unknown name and for a registered class that is not an asset, such
    // as a component; the two get different messages.
    AssetInstance made = info ? CreateAssetInstance(info) : AssetInstance{};
    if (!made.asset) {
      LoadScope scope(ctx, "class");
      if (!info) ctx.Fail("unknown class '" + className + "'");
      ctx.Fail("'" + className + "' is not an asset class");
    }
    if (const nlohmann::json* fields = LoadContext::Member(document, "fields")) {
      LoadScope scope(ctx, "fields");
      // The fields are written through self, the object's address as its own class, which is what
      // the reflected functions cast back from; a pointer to the Asset base may differ.
      ctx.LoadFields(*info, made.self, *fields);
    }
    // Deferred work runs before the asset is handed out, so a failure in it still fails the load.
    ctx.RunDeferred();
    return std::move(made.asset);
  } catch (const nlohmann::json::exception& e) {
    throw ContentError(file, ctx.Pointer(), PlainMessage(e.what()));
  }
}

nlohmann::json AssetDatabase::ReadJsonFile(const std::string& file) {
  std::string text, error;
  // The limit is 8 << 20, or 8,388,608 bytes.
  if (!ReadFileBytes(file, kMaxContentFileBytes, text, error)) throw ContentError(file, "", "cannot be read: " + error);
  try {
    return ParseBoundedJson(text);
  } catch (const nlohmann::json::exception& e) {  // out_of_range too, for numbers beyond a double
    throw ContentError(file, "", "syntax error: " + PlainMessage(e.what()));
  } catch (const JsonTooDeep& e) {
    throw ContentError(file, "", e.what());
  }
}

}  // namespace engine

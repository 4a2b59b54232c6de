/*
 * Keeps two lists of tile entries, colour and special, and answers lookups by type key with a
 * linear scan. Lookups that take isSpecial scan one list, while the mesh and existence lookups go
 * through FindTileType, which tries the colour list first. The edit methods change the same
 * vectors in place, so an entry pointer obtained earlier may dangle after an add or a removal.
 * Loading an entry fills its described fields and then rejects it when its lock visual has an
 * incomplete LockColor.
 */
#include "game/field/TileConfig.h"

#include <algorithm>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "game/field/LockColor.h"

namespace game {

void TileConfig::TileTypeConfig::Describe(engine::ClassBuilder<TileTypeConfig>& b) {
  b.Name("TileConfig.TileTypeConfig")
      .Field("tileType", &TileTypeConfig::tileType)
      .Field("keyPrefab", &TileTypeConfig::keyPrefab)
      .Field("LockPrefab", &TileTypeConfig::LockPrefab)
      .Field("preview", &TileTypeConfig::preview)
      .Field("tileMesh", &TileTypeConfig::tileMesh);
}

void TileConfig::Describe(engine::ClassBuilder<TileConfig>& b) {
  b.Name("TileConfig").Field("colorTiles", &TileConfig::colorTiles)
      .Within(1, 32)
      .Field("specialTiles", &TileConfig::specialTiles)
      .Within(0, 32);
}

namespace {
// The result points into the list itself, so it must not be kept across a change to that list.
const TileConfig::TileTypeConfig* FindIn(const std::vector<TileConfig::TileTypeConfig>& list, const std::string& key) {
  for (const auto& c : list)
    if (c.tileType == key) return &c;
  return nullptr;
}
}  // namespace

const TileConfig::TileTypeConfig* TileConfig::GetConfigForTileType(const std::string& tileType, bool isSpecial) const {
  return FindIn(isSpecial ? specialTiles : colorTiles, tileType);
}

engine::Sprite* TileConfig::GetPreviewForTileType(const std::string& tileType, bool isSpecial) const {
  const TileTypeConfig* c = GetConfigForTileType(tileType, isSpecial);
  // Null covers two cases: no entry has the key, or the entry exists but has no preview.
  return c ? c->preview : nullptr;
}

const TileConfig::TileTypeConfig* TileConfig::FindTileType(const std::string& tileType) const {
  const TileTypeConfig* c = FindIn(colorTiles, tileType);
  return c ? c : FindIn(specialTiles, tileType);
}

engine::Mesh* TileConfig::GetMeshForTileType(const std::string& tileType) const {
  const TileTypeConfig* c = FindTileType(tileType);
  if (!c) {
    engine::Log::Warning("Mesh for tile type '" + tileType + "' not found.");
    return nullptr;
  }
  // An entry without a mesh gives null here too, but without the warning above.
  return c->tileMesh;
}

std::vector<std::string> TileConfig::GetAllTileTypes(bool includeSpecial) const {
  // Colour types come first in list order, then the special ones; a key present in both lists
  // appears twice.
  std::vector<std::string> out = GetColorTileTypes();
  if (includeSpecial)
    for (const auto& c : specialTiles) out.push_back(c.tileType);
  return out;
}

std::vector<std::string> TileConfig::GetColorTileTypes() const {
  std::vector<std::string> out;
  out.reserve(colorTiles.size());
  for (const auto& c : colorTiles) out.push_back(c.tileType);
  return out;
}

bool TileConfig::HasTileType(const std::string& tileType) const { return FindTileType(tileType) != nullptr; }

// Duplicates are not checked: a second entry with the same key is appended but stays hidden behind
// the first in lookups.
void TileConfig::AddTileTypeConfig(const TileTypeConfig& newConfig, bool isSpecial) {
  (isSpecial ? specialTiles : colorTiles).push_back(newConfig);
}

void TileConfig::RemoveTileTypeConfig(const std::string& tileType, bool isSpecial) {
  auto& list = isSpecial ? specialTiles : colorTiles;
  // Removes every entry with the key, not just the first, and keeps the order of the rest, on
  // which the palette's leading run depends.
  std::erase_if(list, [&](const TileTypeConfig& c) { return c.tileType == tileType; });
}

void TileConfig::UpdateTileTypeConfig(const TileTypeConfig& updatedConfig, bool isSpecial) {
  auto& list = isSpecial ? specialTiles : colorTiles;
  for (auto& c : list)
    if (c.tileType == updatedConfig.tileType) {
      // Overwriting in place keeps the entry's position in the list; an unknown key changes
      // nothing.
      c = updatedConfig;
      return;
    }
}

std::string TileConfig::CheckLockVisual(const engine::Template& visual) {
  const LockColor* colors = visual.Root().GetComponent<LockColor>();
  // A visual without a LockColor passes; only one that has the component must have it filled in.
  if (!colors) return "";
  std::string missing;
  auto note = [&missing](bool set, const char* name) {
    // With both halves unset, missing grows to "lock_top" and then to "lock_top, lock_bottom".
    if (!set) missing += (missing.empty() ? "" : ", ") + std::string(name);
  };
  note(static_cast<bool>(colors->counter), "counter");
  note(static_cast<bool>(colors->lock_top), "lock_top");
  note(static_cast<bool>(colors->lock_bottom), "lock_bottom");
  if (missing.empty()) return "";
  return "lock visual '" + visual.id + "' has a LockColor without " + missing;
}

}  // namespace game

namespace engine {

void FieldTraits<game::TileConfig::TileTypeConfig, void>::Load(const nlohmann::json& j,
                                                                game::TileConfig::TileTypeConfig& v,
                                                                LoadContext& ctx) {
  // The fields must be loaded first, because the check below reads LockPrefab.
  ctx.LoadFields(ClassInfoOf<game::TileConfig::TileTypeConfig>(), &v, j);
  if (v.LockPrefab) {
    LoadScope scope(ctx, "LockPrefab");
    if (std::string fault = game::TileConfig::CheckLockVisual(*v.LockPrefab); !fault.empty()) {
      // The fault lies in the visual's own file, at its LockColor, so that is the place named.
      const SceneObject& root = v.LockPrefab->Root();
      // Counts up to the first LockColor on the root: if it is the third component, the error
      // points at /root/components/2/fields.
      size_t index = 0;
      while (index < root.Components().size() && !dynamic_cast<const game::LockColor*>(root.Components()[index].get()))
        ++index;
      // Without an asset database the template's id stands in for the file name.
      const std::string file = ctx.Assets() ? ctx.Assets()->FileOf(v.LockPrefab->id) : v.LockPrefab->id;
      throw ContentError(file, "/root/components/" + std::to_string(index) + "/fields",
                         fault + " (it is the lock visual of " + ctx.File() + ":" + ctx.Pointer() + ")");
    }
  }
}

nlohmann::json FieldTraits<game::TileConfig::TileTypeConfig, void>::Dump(const game::TileConfig::TileTypeConfig& v) {
  nlohmann::json out = nlohmann::json::object();
  // Walks the described fields, so a field added to Describe is dumped without a change here.
  for (const FieldInfo& f : ClassInfoOf<game::TileConfig::TileTypeConfig>().fields) out[f.name] = f.dump(&v);
  return out;
}

}  // namespace engine

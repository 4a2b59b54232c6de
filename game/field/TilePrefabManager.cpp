/*
 * Looks up and edits a plain list of type and template pairs by linear search; the list of known
 * types comes from `tileConfig` instead, so the two need not agree.
 */
#include "game/field/TilePrefabManager.h"

#include <algorithm>

#include "engine/content/Template.h"
#include "game/field/TileConfig.h"

namespace game {

void TilePrefabManager::TilePrefabMapping::Describe(engine::ClassBuilder<TilePrefabMapping>& b) {
  b.Name("TilePrefabManager.TilePrefabMapping")
      .Field("tileType", &TilePrefabMapping::tileType)
      .Field("prefab", &TilePrefabMapping::prefab);
}

void TilePrefabManager::Describe(engine::ClassBuilder<TilePrefabManager>& b) {
  b.Name("TilePrefabManager")
      .Field("tileConfig", &TilePrefabManager::tileConfig)
      .Field("tilePrefabMappings", &TilePrefabManager::tilePrefabMappings);
}

engine::Template* TilePrefabManager::GetPrefabForTileType(const std::string& tileType) const {
  // Entries are not unique: the first match wins, so a type added twice keeps answering with its
  // earlier template.
  for (const TilePrefabMapping& m : tilePrefabMappings)
    if (m.tileType == tileType) return m.prefab;
  return nullptr;
}

std::vector<std::string> TilePrefabManager::GetAllTileTypes() const {
  if (!tileConfig) return {};
  return tileConfig->GetAllTileTypes(true);
}

void TilePrefabManager::AddTilePrefabMapping(const std::string& tileType, engine::Template* prefab) {
  tilePrefabMappings.push_back({tileType, prefab});
}

void TilePrefabManager::RemoveTilePrefabMapping(const std::string& tileType) {
  // Drops every entry of the type, duplicates included; an unknown type changes nothing.
  std::erase_if(tilePrefabMappings, [&](const TilePrefabMapping& m) { return m.tileType == tileType; });
}

}  // namespace game

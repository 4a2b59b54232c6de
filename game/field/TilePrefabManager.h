#pragma once
#include <string>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"

namespace engine {
class Template;
}

namespace game {

class TileConfig;

// An editor table from tile type to template; the game's play code does not consult it.
class TilePrefabManager : public engine::Component {
 public:
  struct TilePrefabMapping {
    std::string tileType;
    engine::Template* prefab = nullptr;
    const std::string& TileType() const { return tileType; }
    void SetTileType(const std::string& value) { tileType = value; }
    static void Describe(engine::ClassBuilder<TilePrefabMapping>& b);
  };

  TileConfig* tileConfig = nullptr;
  std::vector<TilePrefabMapping> tilePrefabMappings;

  engine::Template* GetPrefabForTileType(const std::string& tileType) const;
  // Colour keys, then special keys; empty without a catalogue.
  std::vector<std::string> GetAllTileTypes() const;
  void AddTilePrefabMapping(const std::string& tileType, engine::Template* prefab);
  void RemoveTilePrefabMapping(const std::string& tileType);

  static void Describe(engine::ClassBuilder<TilePrefabManager>& b);
};

}  // namespace game

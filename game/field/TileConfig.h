#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/ClassBuilder.h"
#include "engine/content/FieldTraits.h"

namespace engine {
class Mesh;
class Sprite;
class Template;
}  // namespace engine

namespace game {

// The tile catalogue (content: configs/TileConfig): which tile types exist and how each looks.
// Colour types are dealt by the field and accepted by locks; the palette is always a leading run
// of `colorTiles`, so their order matters. Special types ("skull") enter through the field tools.
// Lookups take the first match; keys compare exactly, case included.
class TileConfig : public engine::Asset {
 public:
  struct TileTypeConfig {
    std::string tileType;
    engine::Template* keyPrefab = nullptr;   // the auto-match grid's tile of this type
    engine::Template* LockPrefab = nullptr;  // the visual a lock of this type shows
    engine::Sprite* preview = nullptr;       // icon on bonus buttons
    engine::Mesh* tileMesh = nullptr;        // field, flying and grid tiles of this type
    static void Describe(engine::ClassBuilder<TileTypeConfig>& b);
  };

  std::vector<TileTypeConfig> colorTiles;
  std::vector<TileTypeConfig> specialTiles;

  // Searches only the list `isSpecial` names.
  const TileTypeConfig* GetConfigForTileType(const std::string& tileType, bool isSpecial) const;
  engine::Sprite* GetPreviewForTileType(const std::string& tileType, bool isSpecial) const;
  // Colour list first, then the special list; warns when neither has the key.
  engine::Mesh* GetMeshForTileType(const std::string& tileType) const;
  std::vector<std::string> GetAllTileTypes(bool includeSpecial) const;
  std::vector<std::string> GetColorTileTypes() const;
  // What GetAllTileTypes(true) would contain, without building the list.
  bool HasTileType(const std::string& tileType) const;
  // The colour entry of that type, else the special one; none when neither list has it.
  const TileTypeConfig* FindTileType(const std::string& tileType) const;

  // Editor maintenance; changes stay in memory.
  void AddTileTypeConfig(const TileTypeConfig& newConfig, bool isSpecial);
  void RemoveTileTypeConfig(const std::string& tileType, bool isSpecial);
  void UpdateTileTypeConfig(const TileTypeConfig& updatedConfig, bool isSpecial);
  void MarkDirty() {}

  // Empty when the lock visual is usable; otherwise why not (a LockColor without its counter or
  // halves). Content refuses such a visual when the catalogue loads.
  static std::string CheckLockVisual(const engine::Template& visual);

  static void Describe(engine::ClassBuilder<TileConfig>& b);
};

}  // namespace game

namespace engine {
// A catalogue entry loads like any record, then its lock visual is checked.
template <>
struct FieldTraits<game::TileConfig::TileTypeConfig, void> {
  static void Load(const nlohmann::json& j, game::TileConfig::TileTypeConfig& v, LoadContext& ctx);
  static void Copy(const game::TileConfig::TileTypeConfig& from, game::TileConfig::TileTypeConfig& to, CopyContext&) {
    to = from;
  }
  static nlohmann::json Dump(const game::TileConfig::TileTypeConfig& v);
};
}  // namespace engine

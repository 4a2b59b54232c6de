#include "game/field/TileItem.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "game/field/TileConfig.h"
#include "game/field/TileItemVisual.h"

namespace game {

void TileItem::Describe(engine::ClassBuilder<TileItem>& b) {
  b.Name("TileItem")
      .Field("smoothTile", &TileItem::smoothTile)
      .Field("itemVisual", &TileItem::itemVisual)
      .Field("tileConfig", &TileItem::tileConfig);
}

bool TileItem::SetType(const std::string& newType) {
  const TileConfig::TileTypeConfig* config =
      newType.empty() || !tileConfig ? nullptr : tileConfig->FindTileType(newType);
  if (!config) return false;
  TileType = newType;
  if (!smoothTile || !itemVisual) return true;
  if (engine::Mesh* mesh = config->tileMesh) itemVisual->UpdateVisual(mesh, newType);
  return true;
}

void TileItem::OnActivated() {
  TileItemVisual* v = itemVisual.Get();
  if (engine::SceneObject* visual = smoothTile.Get()) {
    visual->SetActive(true);
    // Measured where the tile is now, before the caller moves it to its cell.
    const engine::Transform& t = GetTransform();
    const engine::Vector3 position = t.Position();
    const engine::Quaternion rotation = t.Rotation();
    const engine::Vector3 behind = rotation * engine::Vector3::Forward() * kVisualStartDistance;
    visual->transform.SetPosition(position - behind);
    visual->transform.SetRotation(rotation);
    // A visual that follows this tile: where it has to go, and how far off it is, are known already.
    if (v && v->targetTile.Get() == &t) {
      v->RestartTowards(position, behind.Magnitude());
      return;
    }
  }
  if (v) v->Restart();
}

void TileItem::OnDeactivated() {
  if (engine::SceneObject* visual = smoothTile.Get()) visual->SetActive(false);
}

void TileItem::DumpState(nlohmann::json& out) const { out["tileType"] = TileType; }

}  // namespace game

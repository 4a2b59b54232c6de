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
  if (newType.empty() || !tileConfig || !tileConfig->HasTileType(newType)) return false;
  TileType = newType;
  if (!smoothTile || !itemVisual) return true;
  if (engine::Mesh* mesh = tileConfig->GetMeshForTileType(newType)) itemVisual->UpdateVisual(mesh, newType);
  return true;
}

void TileItem::OnActivated() {
  if (engine::SceneObject* visual = smoothTile.Get()) {
    visual->SetActive(true);
    // Measured where the tile is now, before the caller moves it to its cell.
    const engine::Transform& t = GetTransform();
    visual->transform.SetPosition(t.Position() - t.Forward() * kVisualStartDistance);
    visual->transform.SetRotation(t.Rotation());
  }
  TileItemVisual* v = itemVisual.Get();
  if (v && holdVisualRestart_)
    heldWait_ = v->AwayFromTarget();
  else if (v)
    v->Restart();
  holdVisualRestart_ = false;
}

void TileItem::RestartHeldVisual() {
  holdVisualRestart_ = false;
  const bool owed = heldWait_;
  heldWait_ = false;
  if (TileItemVisual* v = itemVisual.Get()) v->RestartWith(owed);
}

void TileItem::OnDeactivated() {
  if (engine::SceneObject* visual = smoothTile.Get()) visual->SetActive(false);
}

void TileItem::DumpState(nlohmann::json& out) const { out["tileType"] = TileType; }

}  // namespace game

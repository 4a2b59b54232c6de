/*
 * Lets a room's floor renderer draw with the material in slot 0 of the hub's floor, provided both
 * renderers exist.
 */
#include "game/rescue/HubFloor.h"

#include "engine/render/MeshRenderer.h"
#include "game/progress/GameController.h"

namespace game {

void HubFloor::Lend(engine::MeshRenderer* floor) {
  const GameController* hub = GameController::Instance.Get();
  engine::MeshRenderer* hubFloor = hub ? hub->floorMeshRenderer1.Get() : nullptr;
  if (floor && hubFloor) floor->SetSharedMaterial(hubFloor->GetMaterial(0), 0);
}

}  // namespace game

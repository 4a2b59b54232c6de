/*
 * Kills a tagged figure on contact, then switches the hammer's collider off and books its return
 * by name.
 */
#include "game/rescue/HammerHit.h"

#include "engine/core/EditorFault.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/rescue/Stickman.h"

namespace game {

void HammerHit::Describe(engine::ClassBuilder<HammerHit>& b) {
  b.Name("HammerHit")
      .Field("colliderHammer", &HammerHit::colliderHammer)
      .Method("ReEnableCollider", &HammerHit::ReEnableCollider);
}

void HammerHit::OnTriggerContact(engine::Collider& other) {
  engine::SceneObject& touched = other.Owner();
  // Other objects are ignored before the component lookup, so only a tagged object without the
  // component raises the fault.
  if (touched.tag != Stickman::kTag) return;
  Stickman* figure = touched.GetComponent<Stickman>();
  if (!figure) throw engine::EditorFault("object tagged Stickman without a Stickman: " + touched.Path());
  // The figure's room takes it away.
  figure->KillStickman(true);
  colliderHammer->SetEnabled(false);
  // The text has to match the method name registered in Describe.
  CallLater("ReEnableCollider", kRestSeconds);
}

void HammerHit::ReEnableCollider() { colliderHammer->SetEnabled(true); }

}  // namespace game

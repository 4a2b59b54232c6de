/*
 * Registers four actions under the names content calls them by and carries each out in one step:
 * fire myEvent, deactivate the owner, or destroy the owner or its parent.
 */
#include "game/progress/AnimationEvent.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace game {

void AnimationEvent::Describe(engine::ClassBuilder<AnimationEvent>& b) {
  b.Name("AnimationEvent")
      .Field("myEvent", &AnimationEvent::myEvent)
      .Method("PlayEvent", &AnimationEvent::PlayEvent)
      .Method("DeactivateObject", &AnimationEvent::DeactivateObject)
      .Method("RemoveParentObject", &AnimationEvent::RemoveParentObject)
      .Method("RemoveObject", &AnimationEvent::RemoveObject);
}

void AnimationEvent::PlayEvent() { myEvent.Invoke(); }

// Deactivating keeps the object in the scene, so it can be activated again, unlike after the
// removals below.
void AnimationEvent::DeactivateObject() { Owner().SetActive(false); }

void AnimationEvent::RemoveParentObject() {
  if (engine::Transform* parent = GetTransform().Parent()) engine::Destroy(&parent->Owner());
}

void AnimationEvent::RemoveObject() { engine::Destroy(&Owner()); }

}  // namespace game

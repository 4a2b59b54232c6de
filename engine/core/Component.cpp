/*
 * Connects a component to its scene: state changes are recorded in the component's flags and then
 * passed to the scene, while routines and delayed calls are forwarded to the scene's own
 * schedulers. The scene is reached through the owner, so a component must have one before these
 * calls are made.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

Scene* Component::GetScene() const { return owner_->GetScene(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the scene is told, so that the refresh sees the new value.
  enabled_ = enabled;
  owner_->GetScene()->RefreshComponent(*this);
}

void Component::RestartFirstFrame() {
  if (!created_ || destroyPending_) return;  // not yet run: its first frame is still to come
  started_ = false;
  // While inactive, only the cleared `started_` marks the first frame as due again.
  if (activeState_) owner_->GetScene()->QueueFirstFrame(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Asks about the object, not `enabled_`, so a disabled component on an active object can still
  // start routines.
  if (!owner_->ActiveInHierarchy() || destroyPending_) {
    Log::Error("Routine couldn't be started because the object '{0}' is inactive", owner_->Path());
    return {};
  }
  return GetScene()->Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { GetScene()->Routines().Stop(handle); }
void Component::StopAllRoutines() { GetScene()->Routines().StopAll(this); }
bool Component::IsRoutineRunning(RoutineHandle handle) const { return GetScene()->Routines().IsRunning(handle); }

void Component::CallLater(std::string_view method, float delay) { GetScene()->Calls().CallLater(*this, method, delay); }
void Component::CallRepeating(std::string_view method, float delay, float interval) {
  GetScene()->Calls().CallRepeating(*this, method, delay, interval);
}
void Component::CancelCalls() { GetScene()->Calls().Cancel(this); }
void Component::CancelCalls(std::string_view method) { GetScene()->Calls().Cancel(this, method); }
bool Component::IsCallPending(std::string_view method) const { return GetScene()->Calls().IsPending(this, method); }

}  // namespace engine

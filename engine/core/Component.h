#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/ClassInfo.h"
#include "engine/core/Lifetime.h"
#include "engine/timing/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Scene;
class Collider;

// A piece of behaviour on a scene object. Lifecycle (see Scene::Frame for the frame order):
//   OnCreated      once, when the component comes into a live scene (a loaded scene runs every
//                  OnCreated before any OnFirstFrame)
//   OnActivated    whenever it becomes active and enabled, inside the call that did it
//   OnFirstFrame   once, before its first OnFrame; on the next frame when created or first
//                  activated mid-frame
//   OnFrame / OnAfterFrame   every frame while active and enabled
//   OnDeactivated  whenever it stops being active and enabled, and before removal
//   OnRemoved      once, when it is destroyed
// Deactivating the object ends its routines; disabling the component stops only the per-frame steps.
class Component : public Lifetime {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  SceneObject& Owner() const { return *owner_; }
  Transform& GetTransform() const { return *transform_; }  // inline: asked on every path that moves things
  Scene* GetScene() const;
  const ClassInfo& Class() const { return *class_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return activeState_; }
  bool IsDestroyed() const { return destroyPending_; }
  // For an object taken back out of a pool: OnFirstFrame runs again before its next OnFrame (on the
  // next frame while active, else after its next activation); no frame steps run until then.
  void RestartFirstFrame();

  // Runs the first step at once. Refused (logged, empty handle) while the object is inactive.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  // Calls a method registered in the class's Describe by name, after a delay in game time.
  void CallLater(std::string_view method, float delay);
  void CallRepeating(std::string_view method, float delay, float interval);
  void CancelCalls();
  void CancelCalls(std::string_view method);
  bool IsCallPending(std::string_view method) const;

  virtual void OnCreated() {}
  virtual void OnActivated() {}
  virtual void OnFirstFrame() {}
  // A class without a step of its own is called once and then left out of that step's walk: the
  // default notes that it has none.
  virtual void OnFrame() { unusedSteps_ |= kNoFrame; }
  virtual void OnAfterFrame() { unusedSteps_ |= kNoAfterFrame; }
  virtual void OnDeactivated() {}
  virtual void OnRemoved() {}
  virtual void OnPointerPress() {}
  virtual void OnTriggerContact(Collider& other) {}

  // Adds what a scenario test may observe of this component to the runner's dump (an object;
  // left untouched by components with nothing to show).
  virtual void DumpState(nlohmann::json& out) const {}

 private:
  friend class Scene;
  friend class SceneObject;
  friend class RoutineScheduler;
  // What a component's class leaves to the defaults: its steps are not walked, its calls not made.
  static constexpr uint8_t kNoFrame = 1, kNoAfterFrame = 2, kNoActivated = 4, kNoDeactivated = 8;
  template <class T>
  static constexpr uint8_t DefaultsOf();
  SceneObject* owner_ = nullptr;
  uint64_t order_ = 0;  // creation order in a live scene: where it stands in the step lists
  Transform* transform_ = nullptr;  // the owner's, set when the component is attached
  uint32_t routines_ = 0;  // started and not finished: stopping all of none is then nothing to look for
  const ClassInfo* class_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool activeState_ = false;
  bool queuedStart_ = false;
  bool destroyPending_ = false;
  // kNoFrame ... kNoDeactivated: known from the class at its creation, or the default step ran.
  uint8_t unusedSteps_ = 0;
  uint8_t inSteps_ = 0;  // kNoFrame, kNoAfterFrame: in that step's walk
  uint8_t listed_ = 0;   // the same: has an entry in that step's list (idle when not in its walk)
};

// Which of the steps and calls the defaults alone serve for T: the member named is Component's own
// when no class between declares it. One out of reach (declared private) counts as its own.
template <class T>
constexpr uint8_t Component::DefaultsOf() {
  uint8_t d = 0;
  if constexpr (requires { &T::OnFrame; })
    if constexpr (std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) d |= kNoFrame;
  if constexpr (requires { &T::OnAfterFrame; })
    if constexpr (std::is_same_v<decltype(&T::OnAfterFrame), void (Component::*)()>) d |= kNoAfterFrame;
  if constexpr (requires { &T::OnActivated; })
    if constexpr (std::is_same_v<decltype(&T::OnActivated), void (Component::*)()>) d |= kNoActivated;
  if constexpr (requires { &T::OnDeactivated; })
    if constexpr (std::is_same_v<decltype(&T::OnDeactivated), void (Component::*)()>) d |= kNoDeactivated;
  return d;
}

}  // namespace engine

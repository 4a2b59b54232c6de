#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/timing/CallScheduler.h"
#include "engine/timing/RoutineScheduler.h"

namespace engine {

class TweenManager;

// Owns every scene object and runs the frame. A scene that is not live holds templates: its objects
// get no lifecycle calls and never run.
//
// The frame, in this fixed order (Frame):
//   1. input           pointer presses, keys, UI events (input systems)
//   2. first frame     OnFirstFrame of components that became ready before this frame began
//   3. frame           OnFrame of every active, enabled, started component, in creation order
//   4. timers          routines whose waits are over, then delayed calls that are due
//   5. tweens          in creation order
//   6. physics         the physics step and its trigger contacts (physics systems)
//   7. after frame     OnAfterFrame, in creation order
//   8. render          (render systems)
//   9. destruction     everything destroyed during the frame is removed
class Scene {
 public:
  explicit Scene(bool live = true);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The live scene game code works in.
  static Scene* Current();
  static void MakeCurrent(Scene* scene);

  // Moves on whenever the structure of any scene changes: an object made or removed, a parent or a
  // sibling order changed, a component added or removed. What is found by walking the hierarchy (a
  // rectangle's container, a collider's body) is kept with the version it was found at and looked
  // up again once the version moved on.
  static uint64_t HierarchyVersion();
  // A change of unknown place (a sibling order changed): every object counts as changed.
  static void HierarchyChanged();
  // A change of `o`'s own children or components, marked on it (SceneObject::StructureVersion).
  static void HierarchyChangedAt(SceneObject& o);
  // The version of the latest change of unknown place.
  static uint64_t UnmarkedChangeVersion();

  bool IsLive() const { return live_; }
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Deferred to the end of the frame; safe to repeat. Until then the object still exists.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // Removes what was destroyed (the last step of a frame; tests and loaders may call it).
  void FlushDestroyed();

  void Frame(float deltaTime);

  // While a build is open, new components wait for its end for their OnCreated / OnActivated, so
  // that a loaded scene or a spawned copy is whole before any of its code runs.
  void BeginBuild();
  void EndBuild();

  SceneObject* Find(std::string_view path) const;  // "Root/Child"
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
  template <class T>
  std::vector<T*> FindObjectsByType(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectObjectsByType(out, includeInactive);
    return out;
  }
  // The same into a list the caller keeps, so that a per-frame walk allocates nothing.
  template <class T>
  void CollectObjectsByType(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    for (Component* c : components_)
      if (!c->destroyPending_ && (includeInactive || c->Owner().ActiveInHierarchy()))
        if (auto* t = ComponentAs<T>(c)) out.push_back(t);
  }
  template <class T>
  T* FindObjectByType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (!c->destroyPending_ && (includeInactive || c->Owner().ActiveInHierarchy()))
        if (auto* t = ComponentAs<T>(c)) return t;
    return nullptr;
  }
  const std::vector<Transform*>& Roots() const { return roots_; }
  std::vector<Transform*>& RootList() { return roots_; }
  size_t ObjectCount() const { return objects_.size(); }
  // Every object, in creation order.
  std::vector<SceneObject*> AllObjects() const;

  RoutineScheduler& Routines() { return routines_; }
  CallScheduler& Calls() { return calls_; }
  TweenManager& Tweens() { return *tweens_; }

  void AddSystem(FrameSystem* system);
  void RemoveSystem(FrameSystem* system);

  // Internal: keeps components' active state in step with objects and flags.
  void RefreshActivation(SceneObject& object);
  void RefreshComponent(Component& c) {  // inline: every activation asks it of each component
    if (!live_ || !c.created_) return;
    const bool want = c.enabled_ && c.owner_->activeInHierarchy_ && !c.destroyPending_;
    if (c.activeState_ != want) SetComponentActive(c, want);
  }
  void OnComponentAttached(Component& component);
  // Internal: OnFirstFrame of a component not started runs at the next frame's first-frame step.
  void QueueFirstFrame(Component& c) {
    if (c.queuedStart_) return;
    c.queuedStart_ = true;
    pendingStart_.push_back(&c);
  }

 private:
  void RunCreation(Component& c);
  // The components a frame step calls: those active whose class has the step, in creation order.
  // A component joins when it becomes active and leaves when it stops, so that what rests in a pool
  // costs the walk little. Leaving only marks the entry idle (the walk passes it by), and joining
  // again while it is still there takes it up in place: a pooled object handed out and taken back
  // moves nothing. Idle entries are taken out after a walk once passing them has cost as much as
  // that; one of a component about to be deleted goes at once. `changes` moves on whenever entries
  // move, for the walk to find its place again.
  struct StepList {
    std::vector<Component*> items;
    uint64_t changes = 0;
    uint8_t unused;    // the kNo... bit of this step, also its bit in a component's inSteps_ and listed_
    size_t idle = 0;   // entries whose component left
    size_t passedIdle = 0;  // idle entries the walks passed since the list was last compacted
    // Inline: every activation asks both lists, and most classes have neither step.
    void Join(Component& c) {
      if (!(c.unusedSteps_ & unused)) Insert(c);
    }
    void Leave(Component& c) {
      if (!(c.inSteps_ & unused)) return;
      c.inSteps_ &= static_cast<uint8_t>(~unused);
      ++idle;
    }
    // The entry of a component about to be deleted, taken out at once.
    void Drop(Component& c) {
      if (c.listed_ & unused) Erase(c);
    }
    void Insert(Component& c);
    void Erase(Component& c);
    // Takes the idle entries out once the walks have passed over as many as a compaction looks at:
    // entries that come back soon (a pool's) stay, those left for long cost at most that much.
    void Tidy() {
      passedIdle += idle;
      if (passedIdle > items.size()) Compact();
    }
    void Compact();
  };
  // Calls the step of every started component of `list`, in order, that was made before the walk
  // began; one that joins behind the component under way is called too, one that leaves before
  // its turn is not. Those whose class turned out to have no such step leave for good.
  template <class Step>
  void RunStep(StepList& list, const char* name, Step step);
  void SetComponentActive(Component& c, bool active);
  // The flag and the step lists, without the calls.
  void SetActiveState(Component& c, bool active);
  void RefreshSubtree(SceneObject& object, bool parentActive);
  // Marks the old and the new parent of an object just moved (Transform::SetParent) as changed.
  void MarkDestroyed(SceneObject& object);
  // How many of each list's entries a flush takes out (never fewer than it does): a list is sifted
  // from the oldest of them, found from the back.
  struct Gone {
    size_t objects = 0, components = 0;
  };
  void RemoveObjectTree(SceneObject& object, Gone& gone);

  bool live_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Transform*> roots_;
  std::vector<Component*> components_;  // creation order
  uint64_t nextOrder_ = 1;
  StepList framed_{{}, 0, Component::kNoFrame};
  StepList afterFramed_{{}, 0, Component::kNoAfterFrame};
  // Takes a component about to be deleted out of the step lists.
  void DropSteps(Component& c) {
    framed_.Drop(c);
    afterFramed_.Drop(c);
  }
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startNow_;
  std::vector<Component*> buildQueue_;
  int buildDepth_ = 0;
  std::vector<SceneObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  // What the flush under way removes, and the tree it takes out.
  std::vector<SceneObject*> flushObjects_;
  std::vector<Component*> flushComponents_;
  std::vector<SceneObject*> removedTree_;
  // Objects that stay but lost a component in the flush under way.
  std::vector<SceneObject*> prunedOwners_;
  std::vector<FrameSystem*> systems_;
  // Children of the objects being refreshed, each call's own stretch: callbacks may re-parent.
  std::vector<Transform*> refreshing_;
  RoutineScheduler routines_;
  CallScheduler calls_;
  std::unique_ptr<TweenManager> tweens_;
  bool flushing_ = false;
  int framing_ = 0;  // frames under way: a flush waits for the frame's own, at its end
};

// Shorthands on the current scene.
void Destroy(SceneObject* object);
void Destroy(Component* component);

}  // namespace engine

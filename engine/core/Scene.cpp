#include "engine/core/Scene.h"

#include <algorithm>
#include <optional>

#include "engine/core/Dispatch.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/timing/TweenManager.h"

namespace engine {

namespace {
Scene* gCurrent = nullptr;
uint64_t gHierarchyVersion = 1;  // caches start at 0: never current
// The latest change of unknown place.
uint64_t gUnmarked = 1;
}

uint64_t Scene::HierarchyVersion() { return gHierarchyVersion; }
void Scene::HierarchyChanged() { gUnmarked = ++gHierarchyVersion; }
void Scene::HierarchyChangedAt(SceneObject& o) { o.structureVersion_ = ++gHierarchyVersion; }
uint64_t Scene::UnmarkedChangeVersion() { return gUnmarked; }

Scene* Scene::Current() { return gCurrent; }
void Scene::MakeCurrent(Scene* scene) { gCurrent = scene; }

Scene::Scene(bool live) : live_(live), tweens_(std::make_unique<TweenManager>()) {
  if (live_ && !gCurrent) gCurrent = this;
}

Scene::~Scene() {
  HierarchyChanged();
  // Routines hold frames that point into components: end them first.
  routines_.Clear();
  calls_.Clear();
  tweens_->Clear();
  components_.clear();
  framed_.items.clear();
  afterFramed_.items.clear();
  roots_.clear();
  objects_.clear();
  if (gCurrent == this) gCurrent = nullptr;
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(this, std::move(name))));
  SceneObject& o = *objects_.back();
  HierarchyChangedAt(o);
  if (parent && parent->Owner().GetScene() == this) {
    o.transform.parent_ = parent;
    parent->children_.push_back(&o.transform);
    o.activeInHierarchy_ = parent->Owner().ActiveInHierarchy();
    HierarchyChangedAt(parent->Owner());
  } else {
    roots_.push_back(&o.transform);
  }
  return o;
}

std::vector<SceneObject*> Scene::AllObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_) out.push_back(o.get());
  return out;
}

SceneObject* Scene::Find(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Transform* r : roots_) {
    if (r->Owner().name != first) continue;
    if (slash == std::string_view::npos) return &r->Owner();
    if (Transform* t = r->Find(path.substr(slash + 1))) return &t->Owner();
  }
  return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->tag == tag && o->ActiveInHierarchy() && !o->destroyPending_) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (o->tag == tag && o->ActiveInHierarchy() && !o->destroyPending_) out.push_back(o.get());
  return out;
}

void Scene::AddSystem(FrameSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Scene::RemoveSystem(FrameSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---- lifecycle -------------------------------------------------------------------------------

void Scene::OnComponentAttached(Component& c) {
  HierarchyChangedAt(*c.owner_);
  components_.push_back(&c);
  if (!live_) return;
  c.order_ = nextOrder_++;
  if (buildDepth_ > 0)
    buildQueue_.push_back(&c);
  else
    RunCreation(c);
}

void Scene::BeginBuild() { ++buildDepth_; }

void Scene::EndBuild() {
  if (--buildDepth_ > 0) return;
  buildDepth_ = 0;
  // Creation code may add components (they run at once now that the build is closed).
  std::vector<Component*> queue = std::move(buildQueue_);
  buildQueue_.clear();
  for (Component* c : queue)
    if (!c->created_) RunCreation(*c);
}

void Scene::RunCreation(Component& c) {
  c.created_ = true;
  Guarded(&c, "OnCreated", [&] { c.OnCreated(); });
  RefreshComponent(c);
}

void Scene::StepList::Insert(Component& c) {
  c.inSteps_ |= unused;
  if (c.listed_ & unused) {  // its idle entry is where it belongs
    --idle;
    return;
  }
  c.listed_ |= unused;
  auto at = std::upper_bound(items.begin(), items.end(), c.order_,
                             [](uint64_t order, const Component* o) { return order < o->order_; });
  items.insert(at, &c);
  ++changes;
}

void Scene::StepList::Erase(Component& c) {
  if (c.inSteps_ & unused)
    c.inSteps_ &= static_cast<uint8_t>(~unused);
  else
    --idle;
  c.listed_ &= static_cast<uint8_t>(~unused);
  auto at = std::lower_bound(items.begin(), items.end(), c.order_,
                             [](const Component* o, uint64_t order) { return o->order_ < order; });
  if (at == items.end() || *at != &c) return;
  items.erase(at);
  ++changes;
}

void Scene::StepList::Compact() {
  const uint8_t bit = unused;
  items.erase(std::remove_if(items.begin(), items.end(),
                             [bit](Component* c) {
                               if (c->inSteps_ & bit) return false;
                               c->listed_ &= static_cast<uint8_t>(~bit);
                               return true;
                             }),
              items.end());
  idle = passedIdle = 0;
  ++changes;
}

void Scene::SetActiveState(Component& c, bool active) {
  c.activeState_ = active;
  if (active) {
    framed_.Join(c);
    afterFramed_.Join(c);
  } else {
    framed_.Leave(c);
    afterFramed_.Leave(c);
  }
}

void Scene::SetComponentActive(Component& c, bool active) {
  if (c.activeState_ == active) return;
  SetActiveState(c, active);
  if (active) {
    if (!c.started_) QueueFirstFrame(c);
    if (!(c.unusedSteps_ & Component::kNoActivated)) Guarded(&c, "OnActivated", [&] { c.OnActivated(); });
  } else if (!(c.unusedSteps_ & Component::kNoDeactivated)) {
    Guarded(&c, "OnDeactivated", [&] { c.OnDeactivated(); });
  }
}

void Scene::RefreshActivation(SceneObject& object) {
  Transform* parent = object.transform.Parent();
  RefreshSubtree(object, parent ? parent->Owner().activeInHierarchy_ : true);
}

void Scene::RefreshSubtree(SceneObject& o, bool parentActive) {
  const bool now = parentActive && o.activeSelf_;
  // Every object's state follows its parent's: where this one's stays, so does its subtree's (an
  // object handed out of a pool under an inactive one, or moved while inactive, walks nothing).
  if (now == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = now;
  if (live_) {
    if (!now)
      for (auto& c : o.components_)
        routines_.StopAll(c.get());
    // Callbacks may change the component list: walk by index.
    for (size_t i = 0; i < o.components_.size(); ++i) RefreshComponent(*o.components_[i]);
  }
  if (o.transform.children_.empty()) return;
  // Children may be re-parented by callbacks: walk a copy, kept on a stack that deeper calls
  // grow and shrink above this call's stretch (by index: the stack may move).
  const size_t from = refreshing_.size();
  refreshing_.insert(refreshing_.end(), o.transform.children_.begin(), o.transform.children_.end());
  const size_t to = refreshing_.size();
  for (size_t i = from; i < to; ++i) {
    Transform* t = refreshing_[i];
    if (t->Parent() == &o.transform) RefreshSubtree(t->Owner(), o.activeInHierarchy_);
  }
  refreshing_.resize(from);
}

// ---- destruction -----------------------------------------------------------------------------

void Scene::Destroy(SceneObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyObjects_.push_back(&object);
  if (!live_) FlushDestroyed();
}

void Scene::Destroy(Component& component) {
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  destroyComponents_.push_back(&component);
  if (!live_) FlushDestroyed();
}

void Scene::MarkDestroyed(SceneObject& o) {
  o.destroyPending_ = true;
  for (Transform* t : o.transform.children_) MarkDestroyed(t->Owner());
}

void Scene::RemoveObjectTree(SceneObject& root, Gone& gone) {
  // Collect the subtree, parents first (a flush removes one tree at a time).
  std::vector<SceneObject*>& tree = removedTree_;
  tree.assign(1, &root);
  for (size_t i = 0; i < tree.size(); ++i)
    for (Transform* t : tree[i]->transform.children_) tree.push_back(&t->Owner());
  gone.objects += tree.size();
  for (SceneObject* o : tree)
    for (auto& c : o->components_) {
      c->destroyPending_ = true;
      ++gone.components;
    }
  if (live_) {
    for (SceneObject* o : tree)
      for (size_t i = 0; i < o->components_.size(); ++i) {
        SetComponentActive(*o->components_[i], false);
        DropSteps(*o->components_[i]);
      }
    for (SceneObject* o : tree)
      for (size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (c.created_) Guarded(&c, "OnRemoved", [&] { c.OnRemoved(); });
      }
  }
  for (SceneObject* o : tree)
    for (auto& c : o->components_) {
      routines_.StopAll(c.get());
      calls_.Cancel(c.get());
    }
  // Detach the root from its parent or the root list.
  Transform& rt = root.transform;
  std::vector<Transform*>& list = rt.parent_ ? rt.parent_->children_ : roots_;
  list.erase(std::remove(list.begin(), list.end(), &rt), list.end());
  HierarchyChangedAt(rt.parent_ ? rt.parent_->Owner() : root);
  rt.parent_ = nullptr;
  rt.PoseChanged();  // its world pose no longer follows the old parent
}

namespace {

// Drops the entries that `gone` picks from a list kept in creation order, where `count` is no fewer
// than the entries gone: what is removed is mostly young, so the sifting starts where the oldest of
// them lies, found from the back (the whole list when the count is more than there are).
template <class T, class Gone>
void DropGone(std::vector<T>& list, size_t count, Gone gone) {
  auto from = list.end();
  for (size_t seen = 0; seen < count && from != list.begin();)
    if (gone(*--from)) ++seen;
  list.erase(std::remove_if(from, list.end(), gone), list.end());
}

}  // namespace

void Scene::FlushDestroyed() {
  // A frame under way keeps what it walks (the components to start, the step lists) whole until
  // its own flush at its end.
  if (flushing_ || framing_ > 0) return;
  flushing_ = true;
  bool removedAny = false, removedObjects = false;
  Gone counts;
  // Callbacks of removed components may destroy more: repeat until nothing is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    // Swapped with lists that keep their room, so that the next frame's destruction allocates nothing.
    std::vector<Component*>& comps = flushComponents_;
    comps.swap(destroyComponents_);
    for (Component* c : comps) {
      if (c->owner_->destroyPending_) continue;  // goes with its object
      SetComponentActive(*c, false);
      DropSteps(*c);
      if (c->created_) Guarded(c, "OnRemoved", [&] { c->OnRemoved(); });
      routines_.StopAll(c);
      calls_.Cancel(c);
      prunedOwners_.push_back(c->owner_);
      ++counts.components;
      removedAny = true;
    }
    comps.clear();
    std::vector<SceneObject*>& objs = flushObjects_;
    objs.swap(destroyObjects_);
    for (SceneObject* o : objs) {
      MarkDestroyed(*o);
      // An ancestor also being removed takes this one with it.
      bool ancestorRemoved = false;
      for (Transform* t = o->transform.parent_; t; t = t->parent_)
        if (std::find(objs.begin(), objs.end(), &t->Owner()) != objs.end()) ancestorRemoved = true;
      if (!ancestorRemoved) RemoveObjectTree(*o, counts);
      removedAny = removedObjects = true;
    }
    objs.clear();
  }
  if (removedAny) {
    // Each removal was marked where it happened; what was looked up during the callbacks since is
    // looked up again.
    ++gHierarchyVersion;
    auto gone = [](Component* c) { return c->destroyPending_; };
    auto dropGone = [&](std::vector<Component*>& v) { v.erase(std::remove_if(v.begin(), v.end(), gone), v.end()); };
    dropGone(pendingStart_);
    dropGone(startNow_);
    dropGone(buildQueue_);
    // The step lists lost theirs as they were deactivated.
    DropGone(components_, counts.components, gone);
    // Components destroyed on their own, on objects that stay: only their owners need a look.
    // What was found along a chain through such an owner (a rectangle's container) is looked up again.
    for (SceneObject* o : prunedOwners_)
      if (!o->destroyPending_) {
        o->components_.erase(std::remove_if(o->components_.begin(), o->components_.end(),
                                            [](const std::unique_ptr<Component>& c) { return c->destroyPending_; }),
                             o->components_.end());
        o->transform.NoteLineageChange();
        HierarchyChangedAt(*o);
      }
    prunedOwners_.clear();
    if (removedObjects)
      DropGone(objects_, counts.objects, [](const std::unique_ptr<SceneObject>& o) { return o->destroyPending_; });
  }
  flushing_ = false;
}

// ---- the frame -------------------------------------------------------------------------------

template <class Step>
void Scene::RunStep(StepList& list, const char* name, Step step) {
  const uint64_t before = nextOrder_;  // those made during the walk start on a later frame
  std::vector<Component*>& items = list.items;
  const uint8_t bit = list.unused;
  for (size_t i = 0; i < items.size();) {
    Component* c = items[i];
    if (c->order_ >= before) break;
    if (!c->started_ || !(c->inSteps_ & bit)) {  // not started yet, or left
      ++i;
      continue;
    }
    const uint64_t changes = list.changes;
    Guarded(c, name, [&] { step(c); });
    if (c->unusedSteps_ & bit) list.Leave(*c);
    if (list.changes == changes) {
      ++i;
      continue;
    }
    // Components joined or left: go on behind this one.
    const uint64_t order = c->order_;
    i = static_cast<size_t>(std::upper_bound(items.begin(), items.end(), order,
                                             [](uint64_t o, const Component* e) { return o < e->order_; }) -
                            items.begin());
  }
  list.Tidy();
}

void Scene::Frame(float deltaTime) {
  // What the frame logs goes to standard error in one write, at its end.
  const Log::Batch logBatch;
  struct Framing {  // also when a system's phase throws
    int& depth;
    explicit Framing(int& d) : depth(d) { ++depth; }
    ~Framing() { --depth; }
  };
  std::optional<Framing> framing(std::in_place, framing_);
  Scene* previous = gCurrent;
  gCurrent = this;
  Time::Advance(deltaTime);
  // Components that became ready during the previous frame start now; those that become ready
  // during this one wait for the next.
  startNow_.swap(pendingStart_);
  pendingStart_.clear();

  // A system may be added during a phase: walk by index.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->InputPhase();

  for (size_t i = 0; i < startNow_.size(); ++i) {
    Component* c = startNow_[i];
    c->queuedStart_ = false;
    if (c->started_ || c->destroyPending_ || !c->activeState_) continue;
    c->started_ = true;
    Guarded(c, "OnFirstFrame", [&] { c->OnFirstFrame(); });
  }
  startNow_.clear();

  RunStep(framed_, "OnFrame", [](Component* c) { c->OnFrame(); });

  routines_.Step();
  calls_.Step();
  tweens_->Step(Time::deltaTime);

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsPhase();

  RunStep(afterFramed_, "OnAfterFrame", [](Component* c) { c->OnAfterFrame(); });

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->RenderPhase();

  framing.reset();
  FlushDestroyed();
  gCurrent = previous ? previous : this;
}

void Destroy(SceneObject* object) {
  if (object) object->GetScene()->Destroy(*object);
}

void Destroy(Component* component) {
  if (component) component->GetScene()->Destroy(*component);
}

}  // namespace engine

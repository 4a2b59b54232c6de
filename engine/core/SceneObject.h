#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// `c` as a T when its class is T or one derived from it, else null. For component classes the
// answer is kept by class id (ClassInfo::KnownDerivation): the language's own test runs once per
// pair of classes, after that it is a comparison and a read; for other types (interfaces such as
// UiDragHandler) it is dynamic_cast.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_same_v<std::remove_const_t<T>, Component>) {
    return c;
  } else if constexpr (std::is_base_of_v<Component, T>) {
    if (!c) return nullptr;
    const ClassInfo& wanted = ClassInfoOf<std::remove_const_t<T>>();
    const ClassInfo& own = c->Class();
    if (&own == &wanted) return static_cast<T*>(c);
    switch (own.KnownDerivation(wanted.id)) {
      case 1: return nullptr;
      case 2: return static_cast<T*>(c);
      default: break;
    }
    T* t = dynamic_cast<T*>(c);
    own.LearnDerivation(wanted.id, t != nullptr);
    return t;
  } else {
    return dynamic_cast<T*>(c);
  }
}

// A named, tagged object of a scene with one transform and any number of components. Active in
// the hierarchy only while it and every ancestor are active. Created and destroyed through its
// Scene; game code holds Ref<SceneObject>.
class SceneObject : public Lifetime {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  std::string name;
  std::string tag;
  Transform transform{*this};

  Scene* GetScene() const { return scene_; }
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyPending_; }
  // The hierarchy version (Scene::HierarchyVersion) at which its own children or components last
  // changed: what is kept of its place in a tree holds while this and Scene::UnmarkedChangeVersion
  // are no later than when it was kept.
  uint64_t StructureVersion() const { return structureVersion_; }
  // "Root/Child/Grandchild" from the scene root.
  std::string Path() const;

  template <class T>
  T& AddComponent();
  Component* AddComponent(const ClassInfo& info);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then the children depth first in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform.Children())
      if (T* t = c->Owner().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // The same into a list the caller keeps, so that a repeated look allocates nothing.
  template <class T>
  void CollectComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    CollectInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform; t; t = t->Parent())
      if (T* c = t->Owner().GetComponent<T>()) return c;
    return nullptr;
  }
  // The first component whose reflected class is `info` or derives from it.
  Component* GetComponent(const ClassInfo& info) const;
  Component* GetComponent(std::string_view className) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Room for `n` components, for a copy that knows how many it gets.
  void ReserveComponents(size_t n) { components_.reserve(n); }

 private:
  friend class Scene;
  explicit SceneObject(Scene* scene, std::string name);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    for (Transform* c : transform.Children()) c->Owner().CollectInChildren<T>(out, includeInactive);
  }
  Component& Attach(std::unique_ptr<Component> c, const ClassInfo& info, uint8_t defaults);

  Scene* scene_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  uint64_t structureVersion_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T& SceneObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T&>(Attach(std::make_unique<T>(), ClassInfoOf<T>(), Component::DefaultsOf<T>()));
}

template <class T>
Component* AddComponentTo(SceneObject& o) {
  return &o.AddComponent<T>();
}

}  // namespace engine

#pragma once
#include <unordered_map>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Component;
class Transform;

// The correspondence between a copied tree and its copy: references into the copied tree are
// pointed at the copy, references outside it are kept.
class CopyContext {
 public:
  void MapObject(const SceneObject* from, SceneObject* to) { objects_[from] = to; }
  void MapComponent(const Component* from, Component* to) { components_[from] = to; }
  SceneObject* Object(const SceneObject* from) const {
    auto it = objects_.find(from);
    return it == objects_.end() ? const_cast<SceneObject*>(from) : it->second;
  }
  Component* ComponentOf(const Component* from) const {
    auto it = components_.find(from);
    return it == components_.end() ? const_cast<Component*>(from) : it->second;
  }
  // A handle as it reads in the copy (a handle to something gone stays empty).
  Ref<SceneObject> Remap(const Ref<SceneObject>& from) const;
  Ref<Transform> Remap(const Ref<Transform>& from) const;

 private:
  std::unordered_map<const SceneObject*, SceneObject*> objects_;
  std::unordered_map<const Component*, Component*> components_;
};

}  // namespace engine

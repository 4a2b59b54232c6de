#pragma once
#include <utility>
#include <vector>

#include "engine/content/CopyContext.h"

namespace engine {

class Component;
class Scene;
class SceneObject;
class Transform;

// Copies object trees into a scene: objects with their names, tags, own active flags, local
// transforms and child order, components with their enabled flags, and then (CopyFields) every
// reflected field, with handles into any of the copied trees pointed at the copies. Runs no
// lifecycle of its own: a caller copying into a live scene opens a build around it.
class TreeCopier {
 public:
  explicit TreeCopier(Scene& target) : target_(target) {}

  // The copy of `original` and its subtree under `parent` (nullptr: a root of the target scene).
  // Objects and components already destroyed are left out.
  SceneObject& Add(const SceneObject& original, Transform* parent);
  // Once every tree is added, so that handles between them are remapped too.
  void CopyFields();

 private:
  struct Node {
    const SceneObject* object;
    std::vector<Node> children;
  };
  static Node Collect(const SceneObject& object);
  SceneObject& Create(const Node& node, Transform* parent);

  Scene& target_;
  CopyContext ctx_;
  std::vector<std::pair<const Component*, Component*>> components_;
};

}  // namespace engine

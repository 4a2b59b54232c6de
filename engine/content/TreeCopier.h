#pragma once
#include <cstddef>
#include <memory>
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
// lifecycle of its own: a caller copying into a live scene opens a build around it. Its lists
// keep their room on the thread from one copy to the next, so a spawn allocates only what it makes.
class TreeCopier {
 public:
  explicit TreeCopier(Scene& target);
  ~TreeCopier();
  TreeCopier(const TreeCopier&) = delete;
  TreeCopier& operator=(const TreeCopier&) = delete;

  // The copy of `original` and its subtree under `parent` (nullptr: a root of the target scene).
  // Objects and components already destroyed are left out.
  SceneObject& Add(const SceneObject& original, Transform* parent);
  // Once every tree is added, so that handles between them are remapped too.
  void CopyFields();

 private:
  static constexpr size_t kNoParent = static_cast<size_t>(-1);
  // An object of the tree to copy, in depth-first order, with the place of its parent in the list.
  struct Node {
    const SceneObject* object;
    size_t parent;
  };
  struct Lists {
    CopyContext ctx;
    std::vector<std::pair<const Component*, Component*>> components;
    std::vector<Node> nodes;
    std::vector<SceneObject*> made;
    std::vector<Node> stack;
  };

  static std::unique_ptr<Lists>& Spare();
  SceneObject& Create(const SceneObject& from, Transform* parent);

  Scene& target_;
  std::unique_ptr<Lists> lists_;
};

}  // namespace engine

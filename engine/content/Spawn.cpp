/*
 * Spawns templates and clones live objects through one shared routine, CopyInto. The public
 * functions only choose the source tree, the target scene and whether a world pose is given.
 */
#include "engine/content/Spawn.h"

#include <stdexcept>

#include "engine/content/Template.h"
#include "engine/content/TreeCopier.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// `position` and `rotation` are given together or both null: only `position` is tested before both
// are dereferenced.
SceneObject& CopyInto(Scene* scene, const SceneObject& original, Transform* parent, const Vector3* position,
                      const Quaternion* rotation) {
  if (!scene) throw std::logic_error("Spawn of '" + original.name + "' needs a parent or a current scene");
  // Ends the build even when a copy throws, so the scene is never left building.
  struct Build {
    Scene& scene;
    explicit Build(Scene& s) : scene(s) { scene.BeginBuild(); }
    ~Build() { scene.EndBuild(); }
  } build(*scene);
  // Declared after `build` and so destroyed before it: the copier's lists are free again for
  // spawns made from lifecycle code that runs when the build ends.
  TreeCopier copier(*scene);
  SceneObject& copy = copier.Add(original, parent);
  copier.CopyFields();
  // Done before the build ends, so OnCreated already sees the final pose.
  if (position) copy.transform.SetPositionAndRotation(*position, *rotation);
  return copy;
}

// A parent decides the scene even if it has none; the fallback counts only without a parent.
Scene* SceneOf(Transform* parent, Scene* fallback) { return parent ? parent->Owner().GetScene() : fallback; }
}  // namespace

SceneObject& Spawn(const Template& source, Transform* parent) {
  return CopyInto(SceneOf(parent, Scene::Current()), source.Root(), parent, nullptr, nullptr);
}

SceneObject& Spawn(const Template& source, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  return CopyInto(SceneOf(parent, Scene::Current()), source.Root(), parent, &position, &rotation);
}

SceneObject& Clone(const SceneObject& original, Transform* parent) {
  return CopyInto(SceneOf(parent, original.GetScene()), original, parent, nullptr, nullptr);
}

SceneObject& Clone(const SceneObject& original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  return CopyInto(SceneOf(parent, original.GetScene()), original, parent, &position, &rotation);
}

}  // namespace engine

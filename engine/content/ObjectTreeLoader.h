#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

class Component;
class LoadContext;
class Scene;
class SceneObject;
class Transform;

// Builds the object trees of a content file (see AssetDatabase.h for the format) in two passes:
// first every object and component, nested template copies included (Build), then every field
// (LoadFields), so that a reference may point anywhere in the file. Builds into scenes that are not
// live (a staging scene that the caller copies from once the file is whole), so no component code
// runs meanwhile.
class ObjectTreeLoader {
 public:
  ObjectTreeLoader(Scene& scene, LoadContext& ctx) : scene_(scene), ctx_(ctx) {}

  // Pass one, for the object at the context's current position.
  SceneObject& Build(const nlohmann::json& object, Transform* parent);
  // Pass two, once the file's references have somewhere to point (LoadContext::SetObjectRoot / SetFileRoots).
  void LoadFields();
  // The objects built without a parent, in order.
  const std::vector<SceneObject*>& TopLevel() const { return topLevel_; }

 private:
  SceneObject& BuildPlain(const nlohmann::json& object, Transform* parent);
  SceneObject& BuildInstance(const nlohmann::json& object, Transform* parent);
  void BuildComponent(const nlohmann::json& component, SceneObject& owner);
  void ApplyOverride(const nlohmann::json& entry, SceneObject& instance);
  void ApplyObjectValues(const nlohmann::json& object, SceneObject& target);
  void QueueFields(const nlohmann::json& holder, Component& component);

  struct PendingFields {
    Component* component;
    const nlohmann::json* fields;
    std::vector<std::string> tokens;
  };
  Scene& scene_;
  LoadContext& ctx_;
  std::vector<SceneObject*> topLevel_;
  std::vector<PendingFields> pending_;
};

}  // namespace engine

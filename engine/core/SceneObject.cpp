/*
 * Builds an object's component list and leaves activation to its scene: SetActive and Attach both
 * change the object first, then call the scene to act on it.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
  // Tests the object's own flag, so a change made under an inactive parent is still recorded.
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->RefreshActivation(*this);
}

std::string SceneObject::Path() const {
  std::string p = name;
  for (const Transform* t = transform.Parent(); t; t = t->Parent()) p = t->Owner().name + "/" + p;
  return p;
}

Component& SceneObject::Attach(std::unique_ptr<Component> c, const ClassInfo& info, uint8_t defaults) {
  Component& ref = *c;
  // unusedSteps_ and owner_ must be set before OnComponentAttached, since the scene's activation
  // code reads both.
  ref.unusedSteps_ = defaults;
  ref.owner_ = this;
  ref.transform_ = &transform;
  ref.class_ = &info;
  components_.push_back(std::move(c));
  transform.NoteLineageChange();
  scene_->OnComponentAttached(ref);
  return ref;
}

Component* SceneObject::AddComponent(const ClassInfo& info) {
  // A class without an addComponent function gives null and attaches nothing.
  if (!info.addComponent) return nullptr;
  return info.addComponent(*this);
}

Component* SceneObject::GetComponent(const ClassInfo& info) const {
  for (auto& c : components_)
    if (c->Class().IsA(&info)) return c.get();
  return nullptr;
}

Component* SceneObject::GetComponent(std::string_view className) const {
  for (auto& c : components_)
    if (c->Class().IsA(className)) return c.get();
  return nullptr;
}

}  // namespace engine

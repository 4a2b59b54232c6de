#include "engine/content/TreeCopier.h"

#include "engine/core/Scene.h"

namespace engine {

TreeCopier::Node TreeCopier::Collect(const SceneObject& object) {
  Node node{&object, {}};
  for (Transform* child : object.transform.Children())
    if (!child->Owner().IsDestroyed()) node.children.push_back(Collect(child->Owner()));
  return node;
}

SceneObject& TreeCopier::Add(const SceneObject& original, Transform* parent) {
  // The shape is taken before anything is created: the copy may be going under the original itself.
  return Create(Collect(original), parent);
}

SceneObject& TreeCopier::Create(const Node& node, Transform* parent) {
  const SceneObject& from = *node.object;
  SceneObject& to = target_.CreateObject(from.name, parent);
  ctx_.MapObject(&from, &to);
  to.tag = from.tag;
  to.transform.localPosition = from.transform.localPosition;
  to.transform.localRotation = from.transform.localRotation;
  to.transform.localScale = from.transform.localScale;
  to.SetActive(from.ActiveSelf());
  for (const auto& c : from.Components()) {
    if (c->IsDestroyed()) continue;
    Component* made = to.AddComponent(c->Class());
    if (!made) continue;
    made->SetEnabled(c->Enabled());
    ctx_.MapComponent(c.get(), made);
    components_.emplace_back(c.get(), made);
  }
  for (const Node& child : node.children) Create(child, &to.transform);
  return to;
}

void TreeCopier::CopyFields() {
  for (auto [from, to] : components_)
    for (const FieldInfo& f : from->Class().fields)
      f.copy(static_cast<const void*>(from), static_cast<void*>(to), ctx_);
  components_.clear();
}

}  // namespace engine

#include "engine/content/TreeCopier.h"

#include "engine/core/Scene.h"

namespace engine {

// One set of lists per thread waits for the next copier; a copier made while another one is at
// work makes its own.
std::unique_ptr<TreeCopier::Lists>& TreeCopier::Spare() {
  static thread_local std::unique_ptr<Lists> spare;
  return spare;
}

TreeCopier::TreeCopier(Scene& target) : target_(target) {
  std::unique_ptr<Lists>& spare = Spare();
  lists_ = spare ? std::move(spare) : std::make_unique<Lists>();
}

TreeCopier::~TreeCopier() {
  lists_->ctx.Clear();
  lists_->components.clear();
  lists_->nodes.clear();
  lists_->made.clear();
  lists_->stack.clear();
  std::unique_ptr<Lists>& spare = Spare();
  if (!spare) spare = std::move(lists_);
}

SceneObject& TreeCopier::Add(const SceneObject& original, Transform* parent) {
  // The shape is taken before anything is created: the copy may be going under the original itself.
  std::vector<Node>& nodes = lists_->nodes;
  std::vector<Node>& stack = lists_->stack;
  nodes.clear();
  stack.push_back({&original, kNoParent});
  while (!stack.empty()) {
    const Node node = stack.back();
    stack.pop_back();
    const size_t at = nodes.size();
    nodes.push_back(node);
    const std::vector<Transform*>& children = node.object->transform.Children();
    // Pushed last first, so that they come out in their order: the order of a depth-first walk.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (!(*it)->Owner().IsDestroyed()) stack.push_back({&(*it)->Owner(), at});
  }
  std::vector<SceneObject*>& made = lists_->made;
  made.clear();
  for (const Node& node : nodes)
    made.push_back(&Create(*node.object, node.parent == kNoParent ? parent : &made[node.parent]->transform));
  return *made.front();
}

SceneObject& TreeCopier::Create(const SceneObject& from, Transform* parent) {
  SceneObject& to = target_.CreateObject(from.name, parent);
  lists_->ctx.MapObject(&from, &to);
  to.tag = from.tag;
  to.transform.SetLocalPosition(from.transform.localPosition);
  to.transform.SetLocalRotation(from.transform.localRotation);
  to.transform.SetLocalScale(from.transform.localScale);
  to.SetActive(from.ActiveSelf());
  to.ReserveComponents(from.Components().size());
  for (const auto& c : from.Components()) {
    if (c->IsDestroyed()) continue;
    Component* made = to.AddComponent(c->Class());
    if (!made) continue;
    made->SetEnabled(c->Enabled());
    lists_->ctx.MapComponent(c.get(), made);
    lists_->components.emplace_back(c.get(), made);
  }
  return to;
}

void TreeCopier::CopyFields() {
  for (auto [from, to] : lists_->components)
    for (const FieldInfo& f : from->Class().fields)
      f.copy(static_cast<const void*>(from), static_cast<void*>(to), lists_->ctx);
  lists_->components.clear();
}

}  // namespace engine

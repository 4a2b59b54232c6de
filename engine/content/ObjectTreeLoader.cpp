/*
 * Turns the JSON of an object tree into scene objects, leaving component fields for a later pass.
 * Build picks the branch: a plain object is created and its components and children are descended
 * into, while an instance is copied from a template asset and then adjusted. Both branches queue
 * field values as pointers into the JSON together with the context's position. The document and
 * the built components must therefore stay in place until LoadFields has run.
 */
#include "engine/content/ObjectTreeLoader.h"

#include <nlohmann/json.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/content/TreeCopier.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// An absent key leaves `value` as it was, so callers fill it beforehand with the default or the
// present state.
template <class F>
void LoadValue(const nlohmann::json& object, const char* key, F& value, LoadContext& ctx) {
  if (const nlohmann::json* v = LoadContext::Member(object, key)) {
    LoadScope scope(ctx, key);
    FieldTraits<F>::Load(*v, value, ctx);
  }
}

// An absent list comes back as nullptr and counts as empty; a value of another shape fails at its
// own key.
const nlohmann::json* List(const nlohmann::json& object, const char* key, LoadContext& ctx) {
  const nlohmann::json* v = LoadContext::Member(object, key);
  if (v && !v->is_array()) {
    LoadScope scope(ctx, key);
    ctx.Fail("expected a list");
  }
  return v;
}
}  // namespace

// Recursion follows the file's nesting, which reading the file already bounded (kMaxJsonDepth).
SceneObject& ObjectTreeLoader::Build(const nlohmann::json& object, Transform* parent) {
  ctx_.ExpectObject(object);
  return LoadContext::Member(object, "template") ? BuildInstance(object, parent) : BuildPlain(object, parent);
}

SceneObject& ObjectTreeLoader::BuildPlain(const nlohmann::json& object, Transform* parent) {
  // "overrides" is not accepted here; it belongs to template instances only.
  ctx_.CheckKeys(object, {"name", "tag", "active", "position", "rotation", "scale", "components", "children"});
  std::string name = ctx_.RequireString(object, "name");
  SceneObject& o = scene_.CreateObject(std::move(name), parent);
  // Nested objects come through here with a parent and are not recorded, so TopLevel holds the
  // roots alone.
  if (!parent) topLevel_.push_back(&o);
  ApplyObjectValues(object, o);
  if (const nlohmann::json* list = List(object, "components", ctx_)) {
    LoadScope scope(ctx_, "components");
    for (size_t i = 0; i < list->size(); ++i) {
      LoadScope item(ctx_, std::to_string(i));
      BuildComponent((*list)[i], o);
    }
  }
  if (const nlohmann::json* list = List(object, "children", ctx_)) {
    LoadScope scope(ctx_, "children");
    for (size_t i = 0; i < list->size(); ++i) {
      LoadScope item(ctx_, std::to_string(i));
      Build((*list)[i], &o.transform);
    }
  }
  return o;
}

void ObjectTreeLoader::BuildComponent(const nlohmann::json& component, SceneObject& owner) {
  ctx_.ExpectObject(component);
  ctx_.CheckKeys(component, {"class", "enabled", "fields"});
  std::string name = ctx_.RequireString(component, "class");
  const ClassInfo* info = ClassRegistry::Find(name);
  {
    // Puts the three errors below at the "class" value instead of at the component as a whole.
    LoadScope scope(ctx_, "class");
    if (!info) ctx_.Fail("unknown class '" + name + "'");
    if (!info->isComponent) ctx_.Fail("'" + name + "' is not a component");
    if (!info->addComponent) ctx_.Fail("'" + name + "' cannot be added to an object");
  }
  bool enabled = true;
  LoadValue(component, "enabled", enabled, ctx_);
  Component* c = owner.AddComponent(*info);
  c->SetEnabled(enabled);
  QueueFields(component, *c);
}

SceneObject& ObjectTreeLoader::BuildInstance(const nlohmann::json& object, Transform* parent) {
  // "components" and "children" are refused: an instance takes its shape from the template, and
  // content may only change values on it.
  ctx_.CheckKeys(object, {"template", "name", "tag", "active", "position", "rotation", "scale", "overrides"});
  const Template* source = nullptr;
  {
    LoadScope scope(ctx_, "template");
    // Indexing a const JSON object requires the key to exist; Build comes here only after finding
    // it.
    Asset& a = ctx_.LoadAsset(object["template"]);
    source = dynamic_cast<const Template*>(&a);
    if (!source) ctx_.Fail("asset '" + a.id + "' is not a template");
  }
  TreeCopier copier(scene_);
  SceneObject& root = copier.Add(source->Root(), parent);
  // The template's field values go in now, so those queued by the overrides are written later, in
  // LoadFields, and win.
  copier.CopyFields();
  if (!parent) topLevel_.push_back(&root);
  root.name = ctx_.OptionalString(object, "name", root.name);
  // Keys left out keep what the template gave: an instance with only "position" keeps the copied
  // rotation, scale, tag and active flag.
  ApplyObjectValues(object, root);
  if (const nlohmann::json* list = List(object, "overrides", ctx_)) {
    LoadScope scope(ctx_, "overrides");
    for (size_t i = 0; i < list->size(); ++i) {
      LoadScope item(ctx_, std::to_string(i));
      ApplyOverride((*list)[i], root);
    }
  }
  return root;
}

void ObjectTreeLoader::ApplyOverride(const nlohmann::json& entry, SceneObject& instance) {
  ctx_.ExpectObject(entry);
  ctx_.CheckKeys(entry, {"path", "class", "enabled", "fields"});
  std::string path = ctx_.OptionalString(entry, "path", "");
  Transform* at = instance.transform.Find(path);
  // Finding an object is not enough; it must also belong to this instance, so that an override
  // cannot change objects outside its own copy.
  if (!at || !at->IsChildOf(instance.transform)) {
    LoadScope scope(ctx_, "path");
    ctx_.Fail("no object '" + path + "' in the template's copy");
  }
  std::string name = ctx_.RequireString(entry, "class");
  const ClassInfo* info = ClassRegistry::Find(name);
  // An unknown class and a class the object lacks both leave `c` null; the block below tells them
  // apart for the message.
  Component* c = info ? at->Owner().GetComponent(*info) : nullptr;
  if (!c) {
    LoadScope scope(ctx_, "class");
    if (!info) ctx_.Fail("unknown class '" + name + "'");
    ctx_.Fail("'" + (path.empty() ? at->Owner().name : path) + "' has no " + name);
  }
  // Starts from the copied state, so an override that sets only fields does not switch a disabled
  // component on.
  bool enabled = c->Enabled();
  LoadValue(entry, "enabled", enabled, ctx_);
  c->SetEnabled(enabled);
  QueueFields(entry, *c);
}

// Each value starts from what the target already has, which serves both callers: a new object
// keeps its defaults, a template copy keeps the copied values.
void ObjectTreeLoader::ApplyObjectValues(const nlohmann::json& object, SceneObject& target) {
  target.tag = ctx_.OptionalString(object, "tag", target.tag);
  bool active = target.ActiveSelf();
  LoadValue(object, "active", active, ctx_);
  target.SetActive(active);
  Vector3 position = target.transform.localPosition, scale = target.transform.localScale;
  Quaternion rotation = target.transform.localRotation;
  LoadValue(object, "position", position, ctx_);
  LoadValue(object, "rotation", rotation, ctx_);
  LoadValue(object, "scale", scale, ctx_);
  target.transform.SetLocalPosition(position);
  target.transform.SetLocalRotation(rotation);
  target.transform.SetLocalScale(scale);
}

void ObjectTreeLoader::QueueFields(const nlohmann::json& holder, Component& component) {
  // Static because the queue keeps a pointer to it after this call has returned.
  static const nlohmann::json kNoFields = nlohmann::json::object();
  const nlohmann::json* fields = LoadContext::Member(holder, "fields");
  // A class that checks itself is checked without fields too.
  if (!fields && component.Class().check) fields = &kNoFields;
  if (fields) {
    // The scopes around this call will be closed when the fields are loaded, so the whole position
    // is stored. For the second component of a scene's first object it is objects, 0, components,
    // 1, fields.
    std::vector<std::string> tokens = ctx_.Tokens();
    tokens.push_back("fields");
    pending_.push_back({&component, fields, std::move(tokens)});
  }
}

// Works through the queue in the order it was built, so of two overrides setting the same field of
// one component, the later one stays.
void ObjectTreeLoader::LoadFields() {
  std::vector<std::string> here = ctx_.Tokens();
  for (const PendingFields& p : pending_) {
    ctx_.SetTokens(p.tokens);
    ctx_.LoadFields(p.component->Class(), static_cast<void*>(p.component), *p.fields);
  }
  pending_.clear();
  // The caller may still hold open scopes, as LoadSceneFile does with "objects"; their destructors
  // each pop a token and need the earlier position back.
  ctx_.SetTokens(std::move(here));
}

}  // namespace engine

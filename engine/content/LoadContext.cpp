/*
 * Carries the state of loading one content file: the place being read, the objects that references
 * may name, and the steps put off until later. Helpers push their key through a LoadScope before
 * they fail, so the fault carries a JSON pointer to the value at fault. An object root or file
 * roots must be set before a reference is resolved. Field checks are deferred by LoadFields and
 * take effect only when RunDeferred is called.
 */
#include "engine/content/LoadContext.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/core/SceneObject.h"

namespace engine {

std::string LoadContext::Pointer() const {
  std::string p;
  for (auto& t : path_) {
    p += '/';
    // Escapes as JSON pointers require, one character at a time so that an escape is not escaped
    // again: key "a/b" under "fields" gives /fields/a~1b.
    for (char c : t) {
      if (c == '~') p += "~0";
      else if (c == '/') p += "~1";
      else p += c;
    }
  }
  return p;
}

void LoadContext::ExpectObject(const nlohmann::json& j) const {
  if (!j.is_object()) Fail("expected an object");
}

void LoadContext::CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed) {
  for (auto it = object.begin(); it != object.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
      LoadScope scope(*this, it.key());
      Fail("unknown key '" + it.key() + "'");
    }
}

// The result points into `object` and lives no longer than it. A key holding an explicit null
// gives a pointer to that null, not nullptr.
const nlohmann::json* LoadContext::Member(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string LoadContext::RequireString(const nlohmann::json& object, const char* key) {
  const nlohmann::json* v = Member(object, key);
  // A missing key faults at the enclosing object, a value of the wrong type at the key itself.
  if (!v) Fail(std::string("missing \"") + key + "\"");
  LoadScope scope(*this, key);
  if (!v->is_string()) Fail("expected a string");
  return v->get<std::string>();
}

std::string LoadContext::OptionalString(const nlohmann::json& object, const char* key, std::string fallback) {
  // The fallback serves only an absent key; a present value that is not a string, null included,
  // still fails.
  return Member(object, key) ? RequireString(object, key) : fallback;
}

void LoadContext::SetObjectRoot(SceneObject* root) {
  // The two root modes exclude each other, so setting one drops the other. A null root turns
  // references off altogether.
  root_ = root;
  fileRoots_.clear();
  hasObjects_ = root != nullptr;
}

void LoadContext::SetFileRoots(std::vector<SceneObject*> roots) {
  root_ = nullptr;
  fileRoots_ = std::move(roots);
  // Set even for an empty list: a look-up then finds nothing instead of failing for want of
  // objects.
  hasObjects_ = true;
}

SceneObject* LoadContext::FindObject(const std::string& path) const {
  if (!hasObjects_) Fail("object references need the objects of a template or a scene");
  if (root_) {
    Transform* t = root_->transform.Find(path);
    return t ? &t->Owner() : nullptr;
  }
  size_t slash = path.find('/');
  // "Header/Label" splits into the root name "Header" and the rest "Label"; without a slash the
  // whole path is the root name.
  std::string first = path.substr(0, slash);
  for (SceneObject* r : fileRoots_) {
    if (r->name != first) continue;
    if (slash == std::string::npos) return r;
    // When the rest is not found, the search goes on, since another root may share the name: with
    // two roots "A", "A/B" finds the first one that has a "B".
    if (Transform* t = r->transform.Find(std::string_view(path).substr(slash + 1))) return &t->Owner();
  }
  return nullptr;
}

SceneObject& LoadContext::RequireObject(const std::string& path) const {
  SceneObject* o = FindObject(path);
  if (!o) Fail("no object at '" + path + "'");
  return *o;
}

LoadContext::RefTarget LoadContext::ReadRef(const nlohmann::json& ref, bool allowComponent) {
  const nlohmann::json* path = ref.is_object() ? Member(ref, "ref") : nullptr;
  if (!path) Fail(allowComponent ? "expected {\"ref\": \"path\"} or {\"ref\": \"path\", \"component\": \"Class\"}"
                                 : "expected {\"ref\": \"path\"}");
  if (allowComponent)
    CheckKeys(ref, {"ref", "component"});
  else
    CheckKeys(ref, {"ref"});
  RefTarget target;
  target.path = RequireString(ref, "ref");
  if (allowComponent) target.component = OptionalString(ref, "component", "");
  // Opened after the strings are read, so that an unknown path faults at "ref".
  LoadScope scope(*this, "ref");
  target.object = &RequireObject(target.path);
  return target;
}

Ref<SceneObject> LoadContext::ResolveObject(const nlohmann::json& ref) { return ReadRef(ref, false).object; }

Ref<Transform> LoadContext::ResolveTransform(const nlohmann::json& ref) {
  return &ReadRef(ref, false).object->transform;
}

Component* LoadContext::ResolveComponent(const nlohmann::json& ref, const std::string& expected,
                                         const std::function<bool(Component*)>& accepts) {
  RefTarget target = ReadRef(ref, true);
  const ClassInfo* named = nullptr;
  // An empty "component" is treated like an absent one, leaving the choice to `accepts`.
  if (!target.component.empty()) {
    LoadScope scope(*this, "component");
    named = ClassRegistry::Find(target.component);
    if (!named) Fail("unknown class '" + target.component + "'");
  }
  // The first match in component order wins. A named class also matches classes derived from it,
  // and `accepts` must agree in either case, so a named class that does not fit the field is
  // refused.
  for (auto& c : target.object->Components())
    if ((!named || c->Class().IsA(named)) && accepts(c.get())) return c.get();
  LoadScope scope(*this, "ref");
  if (named) Fail("'" + target.path + "' has no " + target.component + " usable as " + expected);
  Fail("'" + target.path + "' has no " + expected);
}

Asset& LoadContext::LoadAsset(const nlohmann::json& id) {
  if (!id.is_string()) Fail("expected an asset id");
  if (!assets_) Fail("assets cannot be loaded here");
  const auto& name = id.get_ref<const std::string&>();
  // An asset the database already finds skips the checks below. The id's form is tested before its
  // existence, so a malformed id gets its own message.
  if (Asset* a = assets_->Find(name)) return *a;
  if (!AssetDatabase::IsValidId(name)) Fail("'" + name + "' is not an asset id (a path under the content root)");
  if (!assets_->Exists(name)) Fail("unknown asset '" + name + "'");
  // Stops a circle of references here instead of entering Load again for an asset still being
  // loaded.
  if (assets_->IsLoading(name)) Fail("asset '" + name + "' refers back to itself");
  return assets_->Load(name);
}

void LoadContext::LoadFields(const ClassInfo& info, void* self, const nlohmann::json& fields) {
  if (!fields.is_object()) Fail("expected an object of fields");
  // Only the keys present are loaded; other fields keep their values. A fault part way leaves the
  // fields before it already set.
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    LoadScope scope(*this, it.key());
    const FieldInfo* f = info.FindField(it.key());
    if (!f) Fail("unknown field '" + it.key() + "' of " + info.name);
    f->load(self, it.value(), *this);
  }
  if (info.check) {
    // The fault names the place of these fields, not wherever the file's loading ended.
    Defer([this, &info, self, here = path_] {
      if (std::string fault = info.check(self); !fault.empty()) {
        path_ = here;
        Fail(fault);
      }
    });
  }
}

void LoadContext::RunDeferred() {
  // A deferred step may defer more; run until none is left.
  while (!deferred_.empty()) {
    // The batch is moved out first, so a step that defers another adds to a fresh list and not to
    // the one being walked. Those additions run in the next round, after the whole current batch.
    auto steps = std::move(deferred_);
    deferred_.clear();
    for (auto& s : steps) s();
  }
}

}  // namespace engine

#include "engine/core/ClassInfo.h"

#include <map>

namespace engine {

const char* MethodArgKindName(MethodArgKind k) {
  switch (k) {
    case MethodArgKind::None: return "none";
    case MethodArgKind::Bool: return "bool";
    case MethodArgKind::Int: return "int";
    case MethodArgKind::Float: return "float";
    case MethodArgKind::String: return "string";
  }
  return "?";
}

const MethodInfo* ClassInfo::FindMethod(std::string_view method) const {
  for (const ClassInfo* c = this; c; c = c->base)
    for (auto& m : c->methods)
      if (m.name == method) return &m;
  return nullptr;
}

const FieldInfo* ClassInfo::FindField(std::string_view field) const {
  for (auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

bool ClassInfo::IsA(const ClassInfo* other) const {
  for (const ClassInfo* c = this; c; c = c->base)
    if (c == other) return true;
  return false;
}

bool ClassInfo::IsA(std::string_view otherName) const {
  for (const ClassInfo* c = this; c; c = c->base)
    if (c->name == otherName) return true;
  return false;
}

namespace {
std::map<std::string, const ClassInfo*, std::less<>>& Registry() {
  static std::map<std::string, const ClassInfo*, std::less<>> r;
  return r;
}
}  // namespace

void ClassRegistry::Add(const ClassInfo* info) { Registry()[info->name] = info; }

const ClassInfo* ClassRegistry::Find(std::string_view name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::All() {
  std::vector<const ClassInfo*> out;
  for (auto& [_, v] : Registry()) out.push_back(v);
  return out;
}

}  // namespace engine

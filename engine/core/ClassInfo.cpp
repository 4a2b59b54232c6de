/*
 * Implements lookups on reflected classes and the registry that finds them by name. Ancestry is
 * set up base first, since each class copies its base's list.
 */
#include "engine/core/ClassInfo.h"

#include <atomic>
#include <map>
#include <stdexcept>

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

// Searches from this class towards its bases, so a derived method hides a base method of the same
// name.
const MethodInfo* ClassInfo::FindMethod(std::string_view method) const {
  for (const ClassInfo* c = this; c; c = c->base)
    for (auto& m : c->methods)
      if (m.name == method) return &m;
  return nullptr;
}

// Searches this class's own list only, without climbing to the bases as FindMethod does.
const FieldInfo* ClassInfo::FindField(std::string_view field) const {
  for (auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

void ClassInfo::SetUpAncestry() {
  // Ids start at 1, so that a class not set up yet is nobody's ancestor.
  static std::atomic<uint32_t> nextId{1};
  id = nextId.fetch_add(1, std::memory_order_relaxed);
  depth = base ? base->depth + 1 : 0;
  // Must precede the writes below: `ancestry` has 8 places, so the deepest allowed depth is 7.
  if (depth >= kMaxDepth) throw std::logic_error("class " + name + " has more reflected bases than the engine keeps");
  // With bases of ids 3 and 5 and an own id of 9, depth is 2 and the ancestry becomes 3, 5, 9.
  for (uint32_t d = 0; d < depth; ++d) ancestry[d] = base->ancestry[d];
  ancestry[depth] = id;
}

bool ClassInfo::IsA(std::string_view otherName) const {
  for (const ClassInfo* c = this; c; c = c->base)
    if (c->name == otherName) return true;
  return false;
}

namespace {
// Created on first use, so classes can register during static initialization in any order.
std::map<std::string, const ClassInfo*, std::less<>>& Registry() {
  static std::map<std::string, const ClassInfo*, std::less<>> r;
  return r;
}
}  // namespace

// A second class with the same name replaces the first.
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

/*
 * Turns a scene into one JSON object by walking the transform tree from its roots and then calling
 * each registered section callback. The callbacks live in one process-wide list that isn't tied to
 * a scene, so whatever they refer to must stay alive until ClearSections drops them or a section
 * of the same name replaces them.
 */
#include "app/StateDump.h"

#include <map>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace app {

namespace {
std::vector<std::pair<std::string, StateDump::Section>>& Sections() {
  static std::vector<std::pair<std::string, StateDump::Section>> s;
  return s;
}

nlohmann::json Vec(const engine::Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

void DumpObject(const engine::SceneObject& o, nlohmann::json& out) {
  nlohmann::json j;
  j["path"] = o.Path();
  j["active"] = o.ActiveInHierarchy();
  if (!o.tag.empty()) j["tag"] = o.tag;
  j["position"] = Vec(o.transform.Position());
  nlohmann::json comps = nlohmann::json::object();
  for (auto& c : o.Components()) {
    nlohmann::json state = nlohmann::json::object();
    c->DumpState(state);
    // A component that writes nothing is left out, so silent components add no empty entries.
    if (!state.empty()) comps[c->Class().name] = std::move(state);
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  out.push_back(std::move(j));
  for (engine::Transform* t : o.transform.Children()) DumpObject(t->Owner(), out);
}
}  // namespace

void StateDump::AddSection(const std::string& name, Section section) {
  for (auto& [n, s] : Sections())
    if (n == name) {
      s = std::move(section);
      return;
    }
  Sections().emplace_back(name, std::move(section));
}

void StateDump::ClearSections() { Sections().clear(); }

nlohmann::json StateDump::Capture(const engine::Scene& scene) {
  nlohmann::json d;
  d["time"] = engine::Time::timeAsDouble;
  d["frame"] = engine::Time::frameCount;
  nlohmann::json objects = nlohmann::json::array();
  // Hierarchy order: roots in sibling order, each followed by its children.
  for (engine::Transform* r : scene.Roots()) DumpObject(r->Owner(), objects);
  d["objects"] = std::move(objects);
  // Sections go in last, so one named time, frame or objects replaces the built-in value. A
  // callback must not add or clear sections, since that would change the list under this loop.
  for (auto& [name, section] : Sections()) d[name] = section();
  return d;
}

}  // namespace app

#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace app {

// The observable state of a run as one JSON object: time, frame count, every object with its
// active flag, position and whatever its components show (Component::DumpState), and the sections
// that game code registers.
class StateDump {
 public:
  using Section = std::function<nlohmann::json()>;
  static void AddSection(const std::string& name, Section section);
  static void ClearSections();
  static nlohmann::json Capture(const engine::Scene& scene);
};

}  // namespace app

#include "engine/core/BoundedJson.h"

#include <string>

namespace engine {

JsonTooDeep::JsonTooDeep(int maxDepth)
    : std::runtime_error("nests deeper than " + std::to_string(maxDepth) + " levels") {}

nlohmann::json ParseBoundedJson(std::string_view text, int maxDepth) {
  using Event = nlohmann::json::parse_event_t;
  // The callback's depth counts the containers around the one being opened.
  return nlohmann::json::parse(text, [maxDepth](int depth, Event event, nlohmann::json&) {
    if ((event == Event::object_start || event == Event::array_start) && depth >= maxDepth) throw JsonTooDeep(maxDepth);
    return true;
  });
}

}  // namespace engine

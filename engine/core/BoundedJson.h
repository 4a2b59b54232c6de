#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace engine {

// Nesting that no file of ours comes near; deeper input is taken for damage.
constexpr int kMaxJsonDepth = 64;

struct JsonTooDeep : std::runtime_error {
  explicit JsonTooDeep(int maxDepth);
};

// Parses JSON text that comes from outside (content, scripts). Nesting deeper than `maxDepth`
// throws JsonTooDeep while parsing: every later copy, comparison or print of a document recurses
// as deep as it nests. Syntax errors throw nlohmann's parse_error as usual.
nlohmann::json ParseBoundedJson(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace engine

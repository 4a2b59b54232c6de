#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// Thrown where game code reads a reference the content left unset (or whose object is gone).
// Only the engine's dispatch boundaries catch it: they log it and the frame goes on.
class EditorFault : public std::runtime_error {
 public:
  explicit EditorFault(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine

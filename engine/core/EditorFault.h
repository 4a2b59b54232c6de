#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// Thrown where game code reads a reference the content left unset (or whose object is gone).
// Only the engine's dispatch boundaries catch it: they log it and the frame goes on. A fault that
// the content caused (everything but a reference whose object was destroyed during play) is also
// counted, so that a headless run can fail on content that does not wire what the game needs.
class EditorFault : public std::runtime_error {
 public:
  explicit EditorFault(const std::string& what, bool causedByContent = true)
      : std::runtime_error(what), causedByContent_(causedByContent) {}
  bool CausedByContent() const { return causedByContent_; }

 private:
  bool causedByContent_;
};

}  // namespace engine

#include "engine/content/LoadContext.h"

namespace engine {

std::string LoadContext::Pointer() const {
  std::string p;
  for (auto& t : path_) {
    p += '/';
    for (char c : t) {
      if (c == '~') p += "~0";
      else if (c == '/') p += "~1";
      else p += c;
    }
  }
  return p;
}

void LoadContext::RunDeferred() {
  // A deferred step may defer more; run until none is left.
  while (!deferred_.empty()) {
    auto steps = std::move(deferred_);
    deferred_.clear();
    for (auto& s : steps) s();
  }
}

}  // namespace engine

#pragma once
#include <cstdint>
#include <memory>

namespace engine {

// Shared by everything a weak handle can point at. The token lives exactly as long as the thing
// does; a `Ref` holds a weak copy and reads as missing once the thing is gone.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  ~Lifetime() { ++endings_; }
  const std::shared_ptr<char>& LifeToken() const { return token_; }

  // Moves on whenever something with a lifetime ends: while it stands still, no weak handle can
  // have gone missing, so a walk over many of them (the tweens' targets) need not look at each.
  static uint64_t Endings() { return endings_; }

 private:
  std::shared_ptr<char> token_;
  static inline uint64_t endings_ = 0;
};

}  // namespace engine

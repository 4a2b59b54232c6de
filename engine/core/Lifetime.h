#pragma once
#include <memory>

namespace engine {

// Shared by everything a weak handle can point at. The token lives exactly as long as the thing
// does; a `Ref` holds a weak copy and reads as missing once the thing is gone.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  const std::shared_ptr<char>& LifeToken() const { return token_; }

 private:
  std::shared_ptr<char> token_;
};

}  // namespace engine

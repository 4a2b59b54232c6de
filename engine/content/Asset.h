#pragma once
#include <string>

#include "engine/core/Lifetime.h"

namespace engine {

// Something content refers to by id (a configuration, a template, a picture, a mesh, a
// material). Assets are loaded once and live as long as their AssetDatabase, so game code may keep
// plain pointers to them.
class Asset : public Lifetime {
 public:
  virtual ~Asset() = default;
  std::string id;
};

}  // namespace engine

#pragma once
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"

namespace game {

// Marks an object of a named effect pool; the effect's template binds ReturnToPool (for example
// to the end of its clip) so that the effect sends itself back when it is done.
class PoolObject : public engine::Component {
 public:
  std::string poolName;

  void ReturnToPool();

  static void Describe(engine::ClassBuilder<PoolObject>& b);
};

}  // namespace game

/*
 * Sends an object back to the shared pool set, which finds the right pool by poolName.
 */
#include "game/field/PoolObject.h"

#include "game/field/MultiPool.h"

namespace game {

void PoolObject::Describe(engine::ClassBuilder<PoolObject>& b) {
  b.Name("PoolObject").Field("poolName", &PoolObject::poolName).Method("ReturnToPool", &PoolObject::ReturnToPool);
}

void PoolObject::ReturnToPool() { MultiPool::Instance->DeactivateToPool(*this); }

}  // namespace game

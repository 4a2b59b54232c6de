#include "engine/content/CopyContext.h"

#include "engine/core/SceneObject.h"

namespace engine {

Ref<SceneObject> CopyContext::Remap(const Ref<SceneObject>& from) const {
  SceneObject* p = from.Get();
  return p ? Ref<SceneObject>(Object(p)) : Ref<SceneObject>();
}

Ref<Transform> CopyContext::Remap(const Ref<Transform>& from) const {
  Transform* p = from.Get();
  return p ? Ref<Transform>(&Object(&p->Owner())->transform) : Ref<Transform>();
}

}  // namespace engine

/*
 * Turns each accepted kind of target into a weak life token plus that token's raw address, which
 * still tells "had a target" from "none" once the token has expired.
 */
#include "engine/timing/TweenTarget.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

TweenTarget::TweenTarget(const SceneObject& object)
    : token_(object.LifeToken()), key_(object.LifeToken().get()), object_(&object) {}

TweenTarget::TweenTarget(const Component& component)
    : token_(component.LifeToken()),
      key_(component.LifeToken().get()),
      component_(&component),
      object_(&component.Owner()) {}

// Delegates to the object's constructor, so a transform and its object share one key.
TweenTarget::TweenTarget(const Transform& transform) : TweenTarget(transform.Owner()) {}

TweenTarget::TweenTarget(const Lifetime& lifetime)
    : token_(lifetime.LifeToken()), key_(lifetime.LifeToken().get()) {}

TweenTarget::TweenTarget(const std::shared_ptr<char>& token) : token_(token), key_(token.get()) {}

}  // namespace engine

#pragma once
#include <memory>

#include "engine/core/Lifetime.h"

namespace engine {

class Component;
class SceneObject;
class Transform;

// What a tween lives and dies with: a scene object, a component, a transform (that is, its
// object), anything else with a life token, or nothing. Taken by value where tweens are made or
// killed; it holds the token weakly, so keeping one around never keeps a target alive.
class TweenTarget {
 public:
  TweenTarget(const SceneObject& object);
  TweenTarget(const Component& component);
  TweenTarget(const Transform& transform);
  TweenTarget(const Lifetime& lifetime);  // anything else with a life token (unnamed in faults)
  // A bare life token; a null token means no target (the tween runs until it ends or is killed).
  TweenTarget(const std::shared_ptr<char>& token);
  static TweenTarget None() { return TweenTarget(std::shared_ptr<char>()); }

  bool HasTarget() const { return key_ != nullptr; }
  bool IsGone() const { return key_ && token_.expired(); }
  const std::weak_ptr<char>& Token() const { return token_; }
  // Identifies the target among tweens (the address of its token); null without a target.
  const void* Key() const { return key_; }
  // For naming the target when a callback faults; null when unknown.
  const Component* GetComponent() const { return component_; }
  const SceneObject* GetObject() const { return object_; }

 private:
  std::weak_ptr<char> token_;
  const void* key_ = nullptr;
  const Component* component_ = nullptr;
  const SceneObject* object_ = nullptr;
};

}  // namespace engine

/*
 * Turns a caller's request into an entry in a scene's TweenManager, and later calls on the
 * returned handle into changes to that entry. The functions in `Tweens` pick the manager from the
 * target's scene and pass it the end value; the handle that comes back holds just the manager and
 * an id. Each setting looks the entry up again by that id and returns the handle itself, so calls
 * chain, and does nothing once the entry is gone.
 */
#include "engine/timing/Tween.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/timing/TweenManager.h"

namespace engine {

Tween::Tween(TweenManager& manager, uint64_t id) : manager_(&manager), id_(id) {}

Tween& Tween::WithEase(Ease ease) {
  // Looked up on each call rather than kept as a pointer: entries move when pending tweens join
  // the lists and when ended ones are compacted.
  if (TweenManager* m = Manager())
    if (auto s = m->Find(id_)) {
      s.entry->ease = ease;
      s.entry->customEase = false;
    }
  return *this;
}

Tween& Tween::WithEase(EaseCurve curve) {
  if (TweenManager* m = Manager())
    if (auto s = m->Find(id_)) {
      // Must be read before the move below empties `curve`. An empty curve clears the flag, so the
      // tween goes back to its named ease.
      s.entry->customEase = static_cast<bool>(curve);
      s.extras->curve = std::move(curve);
    }
  return *this;
}

Tween& Tween::WithDelay(float seconds) {
  // The delay is measured against the time since creation, and is no longer read once the tween
  // runs. Negative, NaN and infinite delays count as 0.
  if (TweenManager* m = Manager())
    if (auto s = m->Find(id_); s && s.entry->state == TweenManager::State::Waiting)
      s.extras->delay = std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
  return *this;
}

Tween& Tween::WithLoops(int count, LoopType type) {
  if (TweenManager* m = Manager())
    if (auto s = m->Find(id_)) {
      TweenManager::Entry& e = *s.entry;
      // For example -3 becomes -1, 0 becomes 1 and 3 stays 3.
      s.extras->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
      e.loopType = type;
      if (s.extras->loops < 0) e.loopsDone &= 1;  // endless loops keep only the direction
    }
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (TweenManager* m = Manager())
    if (auto s = m->Find(id_)) {
      // The flag sits in the per-step entry, so a step without a callback needn't read the extras.
      // Clearing it from inside the running callback also keeps RunUpdate from putting the old one
      // back.
      s.entry->hasUpdate = static_cast<bool>(callback);
      s.extras->onUpdate = std::move(callback);
    }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenManager* m = Manager())
    if (auto s = m->Find(id_)) s.extras->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  if (TweenManager* m = Manager()) m->KillOne(id_, complete);
}

bool Tween::IsActive() const {
  TweenManager* m = Manager();
  return m && m->IsActive(id_);
}

namespace Tweens {

namespace {

using Property = TweenManager::Property;

// The scene a target lives in, else the current one.
TweenManager* ManagerFor(const TweenTarget& target) {
  Scene* scene = nullptr;
  // IsGone() comes before the object is dereferenced, as the pointer may outlive it.
  if (target.GetObject() && !target.IsGone()) scene = target.GetObject()->GetScene();
  if (!scene) scene = Scene::Current();
  if (!scene) Log::Error("No scene to run tweens on");
  return scene ? &scene->Tweens() : nullptr;
}

Tween OfTransform(Transform& transform, Property property, float a, float b, float c, float d, float duration) {
  TweenManager* m = ManagerFor(TweenTarget(transform));
  const float end[4] = {a, b, c, d};
  return m ? m->Start(transform, property, end, duration) : Tween();
}

}  // namespace

Tween Move(Transform& transform, const Vector3& worldEnd, float duration) {
  return OfTransform(transform, Property::Position, worldEnd.x, worldEnd.y, worldEnd.z, 0.f, duration);
}

Tween MoveX(Transform& transform, float worldEndX, float duration) {
  // The other axes are read afresh at each write, so something else may move them meanwhile.
  return OfTransform(transform, Property::PositionX, worldEndX, 0.f, 0.f, 0.f, duration);
}

Tween MoveLocal(Transform& transform, const Vector3& localEnd, float duration) {
  return OfTransform(transform, Property::LocalPosition, localEnd.x, localEnd.y, localEnd.z, 0.f, duration);
}

Tween MoveLocalX(Transform& transform, float localEndX, float duration) {
  return OfTransform(transform, Property::LocalPositionX, localEndX, 0.f, 0.f, 0.f, duration);
}

Tween Rotate(Transform& transform, const Vector3& worldEulerEnd, float duration) {
  // As a quaternion the end keeps no count of turns: 360 about z is the same as 0.
  return Rotate(transform, Quaternion::Euler(worldEulerEnd), duration);
}

Tween Rotate(Transform& transform, const Quaternion& worldEnd, float duration) {
  const Quaternion q = worldEnd.Normalized();
  return OfTransform(transform, Property::Rotation, q.x, q.y, q.z, q.w, duration);
}

Tween RotateBy(Transform& transform, const Vector3& eulerAmount, float duration) {
  // Passed as angles, to be added to the starting ones when the tween starts: from z = 30, an
  // amount of 360 ends at 390, a whole turn.
  return OfTransform(transform, Property::RotationBy, eulerAmount.x, eulerAmount.y, eulerAmount.z, 0.f, duration);
}

Tween Scale(Transform& transform, const Vector3& localEnd, float duration) {
  return OfTransform(transform, Property::LocalScale, localEnd.x, localEnd.y, localEnd.z, 0.f, duration);
}

Tween Scale(Transform& transform, float uniformEnd, float duration) {
  return Scale(transform, Vector3(uniformEnd, uniformEnd, uniformEnd), duration);
}

Tween To(const TweenTarget& target, std::function<float()> getter, std::function<void(float)> setter, float end,
         float duration) {
  TweenManager* m = ManagerFor(target);
  return m ? m->Start(target, std::move(getter), std::move(setter), end, duration) : Tween();
}

Tween To(const TweenTarget& target, std::function<Vector2()> getter, std::function<void(Vector2)> setter,
         const Vector2& end, float duration) {
  TweenManager* m = ManagerFor(target);
  return m ? m->Start(target, std::move(getter), std::move(setter), end, duration) : Tween();
}

Tween To(const TweenTarget& target, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
         const Vector3& end, float duration) {
  TweenManager* m = ManagerFor(target);
  return m ? m->Start(target, std::move(getter), std::move(setter), end, duration) : Tween();
}

Tween To(const TweenTarget& target, std::function<Color()> getter, std::function<void(Color)> setter, const Color& end,
         float duration) {
  TweenManager* m = ManagerFor(target);
  return m ? m->Start(target, std::move(getter), std::move(setter), end, duration) : Tween();
}

int Kill(const TweenTarget& target, bool complete) {
  // Checked first, since ManagerFor would otherwise fall back on the current scene. A bare token
  // does use that scene, so its tweens in another one aren't found.
  if (!target.HasTarget() || target.IsGone()) return 0;
  TweenManager* m = ManagerFor(target);
  return m ? m->Kill(target, complete) : 0;
}

}  // namespace Tweens

}  // namespace engine

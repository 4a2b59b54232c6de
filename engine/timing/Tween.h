#pragma once
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/content/EnumNames.h"
#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/timing/Ease.h"
#include "engine/timing/TweenTarget.h"

namespace engine {

class TweenManager;
class Transform;

// How a looping tween starts its next play: from the start again, or back the way it came.
enum class LoopType : uint8_t { Restart, Yoyo };

template <>
struct EnumNames<LoopType> {
  static constexpr std::pair<LoopType, const char*> values[] = {{LoopType::Restart, "Restart"},
                                                                {LoopType::Yoyo, "Yoyo"}};
};

// The handle of a tween, made by the functions in `Tweens`. Settings chain:
//
//   Tweens::Move(transform, target, 0.4f).WithEase(Ease::OutBack).WithDelay(0.1f).OnComplete([this] { Land(); });
//
// A handle is a weak reference: once the tween has ended (completed, killed, or its target
// destroyed) every call is harmless and IsActive() is false. Settings take effect from the next
// step; a delay can only be set before the tween has started.
class Tween {
 public:
  Tween() = default;

  Tween& WithEase(Ease ease);
  // A curve that faults ends the tween; one that gives no number eases linearly.
  Tween& WithEase(EaseCurve curve);
  // Seconds before it starts; its start value is read when it does.
  Tween& WithDelay(float seconds);
  // Plays in all: 0 or 1 plays once, -1 (any negative count) loops endlessly.
  Tween& WithLoops(int count, LoopType type = LoopType::Restart);
  // Called after every step that wrote a value, the last one included.
  Tween& OnUpdate(std::function<void()> callback);
  // Called once, after the final value is written. Not called when killed without completing
  // or when the target is destroyed.
  Tween& OnComplete(std::function<void()> callback);

  // Ends the tween. With `complete`, it first writes its final value and runs OnComplete.
  void Kill(bool complete = false);
  // Waiting for its delay or running, and its target still there.
  bool IsActive() const;
  uint64_t Id() const { return id_; }

 private:
  friend class TweenManager;
  Tween(TweenManager& manager, uint64_t id);
  TweenManager* Manager() const { return manager_.Get(); }

  Ref<TweenManager> manager_;
  uint64_t id_ = 0;
};

// Making tweens. A tween runs on its target's scene (the current scene for a bare token or no
// target) and dies with its target. Every tween starts on the scene's next tween step.
namespace Tweens {

Tween Move(Transform& transform, const Vector3& worldEnd, float duration);
Tween MoveX(Transform& transform, float worldEndX, float duration);
Tween MoveLocal(Transform& transform, const Vector3& localEnd, float duration);
Tween MoveLocalX(Transform& transform, float localEndX, float duration);
// To an absolute world rotation, the shortest way.
Tween Rotate(Transform& transform, const Vector3& worldEulerEnd, float duration);
Tween Rotate(Transform& transform, const Quaternion& worldEnd, float duration);
// By Euler angles added to the world rotation it has when it starts (360 about z is a full turn).
Tween RotateBy(Transform& transform, const Vector3& eulerAmount, float duration);
Tween Scale(Transform& transform, const Vector3& localEnd, float duration);
Tween Scale(Transform& transform, float uniformEnd, float duration);

// Any value through a getter and a setter, for instance a material's colour:
//   Tweens::To(*this, [m] { return m->color; }, [m](Color c) { m->color = c; }, Color::Clear(), 0.3f);
Tween To(const TweenTarget& target, std::function<float()> getter, std::function<void(float)> setter, float end,
         float duration);
Tween To(const TweenTarget& target, std::function<Vector2()> getter, std::function<void(Vector2)> setter,
         const Vector2& end, float duration);
Tween To(const TweenTarget& target, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
         const Vector3& end, float duration);
Tween To(const TweenTarget& target, std::function<Color()> getter, std::function<void(Color)> setter, const Color& end,
         float duration);

// Ends every tween of the target; returns how many there were. An object and its transform are
// one target; each component is a target of its own.
int Kill(const TweenTarget& target, bool complete = false);

}  // namespace Tweens

}  // namespace engine

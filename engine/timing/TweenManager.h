#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/timing/Ease.h"
#include "engine/timing/Tween.h"
#include "engine/timing/TweenTarget.h"

namespace engine {

class Component;
class SceneObject;
class Transform;

// Runs a scene's tweens: one Step per frame in the tween phase (see Scene::Frame), every tween in
// creation order, so that of two tweens on one property the later one writes last and wins.
//
// Tweens run while their target is inactive and die, without completing, once it is destroyed.
// Tweens made during a step (by a callback) wait for the next one. Callbacks, getters, setters and
// custom eases run inside the engine's dispatch boundary: a fault is logged and the frame goes on;
// a faulting getter, setter or ease also ends its tween.
//
// Storage: the per-step state of every tween lies in one contiguous list, a cache line each; its
// functions and what only its start and end read lie in a parallel one. Ended tweens are compacted away
// after a step, in place, once they are a quarter of the list; a step allocates nothing.
class TweenManager : public Lifetime {
 public:
  // What a tween writes.
  enum class Property : uint8_t {
    Float,
    Vector2,
    Vector3,
    Color,
    Position,
    PositionX,
    LocalPosition,
    LocalPositionX,
    Rotation,
    RotationBy,
    LocalScale,
  };

  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void Step(float deltaTime);
  // Drops every tween without callbacks (the scene is going away).
  void Clear();

  // What the functions in `Tweens` call; game code uses those. A transform property takes the end
  // value's components in `end` (for RotationBy the Euler amount, for Rotation a quaternion).
  Tween Start(Transform& transform, Property property, const float (&end)[4], float duration);
  Tween Start(const TweenTarget& target, std::function<float()> getter, std::function<void(float)> setter, float end,
              float duration);
  Tween Start(const TweenTarget& target, std::function<engine::Vector2()> getter,
              std::function<void(engine::Vector2)> setter, const engine::Vector2& end, float duration);
  Tween Start(const TweenTarget& target, std::function<engine::Vector3()> getter,
              std::function<void(engine::Vector3)> setter, const engine::Vector3& end, float duration);
  Tween Start(const TweenTarget& target, std::function<engine::Color()> getter,
              std::function<void(engine::Color)> setter, const engine::Color& end, float duration);

  int Kill(const TweenTarget& target, bool complete = false);
  // Tweens waiting or running whose target is still there.
  size_t ActiveCount() const;

 private:
  friend class Tween;

  template <class T>
  struct Access {
    std::function<T()> get;
    std::function<void(T)> set;
  };
  using AnyAccess = std::variant<std::monostate, Access<float>, Access<engine::Vector2>, Access<engine::Vector3>,
                                 Access<engine::Color>>;

  enum class State : uint8_t { Waiting, Running, Dead };

  // What every step reads: one cache line a tween.
  struct alignas(64) Entry {
    Transform* transform = nullptr;
    float from[4] = {};
    float to[4] = {};
    double time = 0.0;  // seconds: since creation while waiting, then into the current play
    float duration = 0.f;
    int loopsDone = 0;  // for endless loops only its parity is kept
    Property property = Property::Float;
    State state = State::Waiting;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    bool hasTarget = false;
    bool customEase = false;
    bool hasUpdate = false;
    bool completing = false;  // ended by reaching its end; OnComplete still to run
  };
  static_assert(sizeof(Entry) == 64, "a tween's per-step state is one cache line");
  // What a step reads only at a tween's start and end, when a target has gone, or never; but for
  // the setters, which come first, so that a float's step reads one line of it.
  struct alignas(64) Extras {
    std::function<void(float)> setFloat;  // a float's, outside `access`: the step checks no type for it
    AnyAccess access;
    uint64_t id = 0;
    std::weak_ptr<char> life;
    const void* key = nullptr;  // the target's token, for killing by target
    float delay = 0.f;
    int loops = 1;  // plays in all; negative: endless
    EaseCurve curve;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    const Component* component = nullptr;  // for naming faults
    const SceneObject* object = nullptr;
  };
  struct Slot {
    Entry* entry = nullptr;
    Extras* extras = nullptr;
    explicit operator bool() const { return entry != nullptr; }
  };

  Tween Add(const TweenTarget& target, Transform* transform, Property property, AnyAccess access, const float* end,
            int components, float duration);
  Slot Find(uint64_t id);
  bool IsActive(uint64_t id);
  void KillOne(uint64_t id, bool complete);
  void Advance(Entry& e, Extras& x);  // the step's rarer cases (its time already advanced)
  bool ReadStart(Entry& e, Extras& x);
  bool Write(Entry& e, Extras& x, const float* value);
  bool WriteThroughSetter(Entry& e, Extras& x, const float* value);
  bool WriteAt(Entry& e, Extras& x, float progress);
  bool CustomEase(Entry& e, Extras& x, float& progress);  // false when the curve faulted
  bool WriteFinal(Entry& e, Extras& x);
  void RunUpdate(Entry& e, Extras& x);
  void RunComplete(Entry& e, Extras& x);
  void MarkDead(Entry& e);
  void Drop(Entry& e);  // ended without completing
  template <class F>
  bool Call(const Entry& e, const Extras& x, const char* callback, F&& f);
  void BeginBusy() { ++busy_; }
  void EndBusy();
  void JoinPending();
  void Compact();

  std::vector<Entry> entries_;
  std::vector<Extras> extras_;  // parallel to entries_
  // Tweens made while the manager runs game code join the lists once it is done, so that the
  // lists never move under a running callback and a step never reaches tweens made during it
  // (a deque: adding to it moves nothing either).
  std::deque<Entry> pendingEntries_;
  std::deque<Extras> pendingExtras_;
  uint64_t nextId_ = 1;
  int busy_ = 0;
  size_t deadCount_ = 0;  // ended tweens still in the lists
  bool stepping_ = false;
  uint64_t targetsCheckedAt_ = 0;  // Lifetime::Endings() when every tween's target was last looked at
};

}  // namespace engine

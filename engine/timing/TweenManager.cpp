#include "engine/timing/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Dispatch.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Durations and delays: what is negative or not a number counts as 0.
float Seconds(float s) { return std::isfinite(s) && s > 0.f ? s : 0.f; }

void Pack(float v, float* out) { out[0] = v; }
void Pack(const Vector2& v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
}
void Pack(const Vector3& v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
void Pack(const Color& c, float* out) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}
void Pack(const Quaternion& q, float* out) {
  out[0] = q.x;
  out[1] = q.y;
  out[2] = q.z;
  out[3] = q.w;
}

template <class T>
T Unpack(const float* v);
template <>
Vector2 Unpack<Vector2>(const float* v) {
  return {v[0], v[1]};
}
template <>
Vector3 Unpack<Vector3>(const float* v) {
  return {v[0], v[1], v[2]};
}
template <>
Color Unpack<Color>(const float* v) {
  return {v[0], v[1], v[2], v[3]};
}

// Through the dispatch boundary, naming the target while it is there. The place is composed only
// when something faults, so that a step composes no text.
void ReportTweenFault(bool targetThere, const Component* component, const SceneObject* object, const char* callback,
                      std::exception_ptr fault) {
  auto rethrow = [&] { std::rethrow_exception(fault); };
  if (targetThere && component)
    Guarded(component, callback, rethrow);
  else if (targetThere && object)
    Guarded(Format("{0} on '{1}'", callback, object->Path()), rethrow);
  else
    Guarded(std::string(callback), rethrow);
}

}  // namespace

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() { Clear(); }

template <class F>
inline bool TweenManager::Call(const Entry& e, const Extras& x, const char* callback, F&& f) {
  try {
    f();
    return true;
  } catch (...) {
    ReportTweenFault(e.hasTarget && !x.life.expired(), x.component, x.object, callback, std::current_exception());
    return false;
  }
}

// ---- making and finding ----------------------------------------------------------------------

Tween TweenManager::Add(const TweenTarget& target, Transform* transform, Property property, AnyAccess access,
                        const float* end, int components, float duration) {
  if (target.IsGone()) return Tween();  // nothing left to tween
  Entry e;
  Extras x;
  x.id = nextId_++;
  x.life = target.Token();
  x.key = target.Key();
  e.hasTarget = target.HasTarget();
  e.transform = transform;
  e.property = property;
  for (int i = 0; i < components && i < 4; ++i) e.to[i] = end[i];
  e.duration = Seconds(duration);
  if (auto* f = std::get_if<Access<float>>(&access)) x.setFloat = std::move(f->set);
  x.access = std::move(access);
  x.component = target.GetComponent();
  x.object = target.GetObject();
  uint64_t id = x.id;
  if (busy_ > 0) {
    pendingEntries_.push_back(std::move(e));
    pendingExtras_.push_back(std::move(x));
  } else {
    entries_.push_back(std::move(e));
    extras_.push_back(std::move(x));
  }
  return Tween(*this, id);
}

Tween TweenManager::Start(Transform& transform, Property property, const float (&end)[4], float duration) {
  switch (property) {
    case Property::Float:
    case Property::Vector2:
    case Property::Vector3:
    case Property::Color:
      Log::Error("Tween property {0} needs a getter and a setter", static_cast<int>(property));
      return Tween();
    default: break;
  }
  return Add(TweenTarget(transform), &transform, property, {}, end, 4, duration);
}

Tween TweenManager::Start(const TweenTarget& target, std::function<float()> getter, std::function<void(float)> setter,
                          float end, float duration) {
  if (!getter || !setter) {
    Log::Error("A tween needs a getter and a setter");
    return Tween();
  }
  float v[4] = {};
  Pack(end, v);
  return Add(target, nullptr, Property::Float, Access<float>{std::move(getter), std::move(setter)}, v, 1, duration);
}

Tween TweenManager::Start(const TweenTarget& target, std::function<engine::Vector2()> getter,
                          std::function<void(engine::Vector2)> setter, const engine::Vector2& end, float duration) {
  if (!getter || !setter) {
    Log::Error("A tween needs a getter and a setter");
    return Tween();
  }
  float v[4] = {};
  Pack(end, v);
  return Add(target, nullptr, Property::Vector2, Access<engine::Vector2>{std::move(getter), std::move(setter)}, v, 2,
             duration);
}

Tween TweenManager::Start(const TweenTarget& target, std::function<engine::Vector3()> getter,
                          std::function<void(engine::Vector3)> setter, const engine::Vector3& end, float duration) {
  if (!getter || !setter) {
    Log::Error("A tween needs a getter and a setter");
    return Tween();
  }
  float v[4] = {};
  Pack(end, v);
  return Add(target, nullptr, Property::Vector3, Access<engine::Vector3>{std::move(getter), std::move(setter)}, v, 3,
             duration);
}

Tween TweenManager::Start(const TweenTarget& target, std::function<engine::Color()> getter,
                          std::function<void(engine::Color)> setter, const engine::Color& end, float duration) {
  if (!getter || !setter) {
    Log::Error("A tween needs a getter and a setter");
    return Tween();
  }
  float v[4] = {};
  Pack(end, v);
  return Add(target, nullptr, Property::Color, Access<engine::Color>{std::move(getter), std::move(setter)}, v, 4,
             duration);
}

TweenManager::Slot TweenManager::Find(uint64_t id) {
  if (id == 0) return {};
  // Ids only grow, compaction keeps the order, and pending tweens are newer than listed ones:
  // both lists are sorted by id.
  auto byId = [](const Extras& x, uint64_t v) { return x.id < v; };
  auto it = std::lower_bound(extras_.begin(), extras_.end(), id, byId);
  if (it != extras_.end() && it->id == id) {
    size_t i = static_cast<size_t>(it - extras_.begin());
    return {&entries_[i], &extras_[i]};
  }
  auto pt = std::lower_bound(pendingExtras_.begin(), pendingExtras_.end(), id, byId);
  if (pt != pendingExtras_.end() && pt->id == id) {
    size_t i = static_cast<size_t>(pt - pendingExtras_.begin());
    return {&pendingEntries_[i], &pendingExtras_[i]};
  }
  return {};
}

bool TweenManager::IsActive(uint64_t id) {
  Slot s = Find(id);
  return s && s.entry->state != State::Dead && !(s.entry->hasTarget && s.extras->life.expired());
}

size_t TweenManager::ActiveCount() const {
  auto count = [](const auto& entries, const auto& extras) {
    size_t n = 0;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].state != State::Dead && !(entries[i].hasTarget && extras[i].life.expired())) ++n;
    return n;
  };
  return count(entries_, extras_) + count(pendingEntries_, pendingExtras_);
}

// ---- killing ---------------------------------------------------------------------------------

void TweenManager::MarkDead(Entry& e) {
  if (e.state == State::Dead) return;
  e.state = State::Dead;
  ++deadCount_;
}

void TweenManager::Drop(Entry& e) {
  MarkDead(e);
  e.completing = false;
}

void TweenManager::KillOne(uint64_t id, bool complete) {
  Slot s = Find(id);
  if (!s) return;
  Entry& e = *s.entry;
  Extras& x = *s.extras;
  if (e.state == State::Dead) {
    // Reached its end this step: a kill from its last OnUpdate still spares it the OnComplete.
    if (!complete) e.completing = false;
    return;
  }
  bool wasWaiting = e.state == State::Waiting;
  Drop(e);
  if (!complete || (e.hasTarget && x.life.expired())) return;
  e.completing = true;
  // Game code runs from here on; the lists hold still until EndBusy (e and x stay valid).
  BeginBusy();
  if ((!wasWaiting || ReadStart(e, x)) && WriteFinal(e, x))
    RunComplete(e, x);
  else
    e.completing = false;
  EndBusy();
}

int TweenManager::Kill(const TweenTarget& target, bool complete) {
  if (!target.HasTarget() || target.IsGone()) return 0;
  BeginBusy();
  int killed = 0;
  // Tweens made by OnComplete callbacks during this are spared: only what was there is looked at.
  const size_t listed = entries_.size();
  const size_t pending = pendingEntries_.size();
  auto killAt = [&](const Entry& e, const Extras& x) {
    if (e.state == State::Dead || x.key != target.Key() || !e.hasTarget || x.life.expired()) return;
    ++killed;
    KillOne(x.id, complete);
  };
  for (size_t i = 0; i < listed; ++i) killAt(entries_[i], extras_[i]);
  for (size_t i = 0; i < pending; ++i) killAt(pendingEntries_[i], pendingExtras_[i]);
  EndBusy();
  return killed;
}

void TweenManager::Clear() {
  if (busy_ > 0) {
    // Called from a callback: the lists may not move now.
    for (Entry& e : entries_) Drop(e);
    for (Entry& e : pendingEntries_) Drop(e);
    return;
  }
  // Destroying the functions may run game code that makes tweens: those go too.
  ++busy_;
  entries_.clear();
  extras_.clear();
  --busy_;
  pendingEntries_.clear();
  pendingExtras_.clear();
  deadCount_ = 0;
}

void TweenManager::EndBusy() {
  if (--busy_ > 0) return;
  JoinPending();
  // Ended tweens are skipped until a quarter of the list has ended: a frame in which one of many
  // tweens ends does not move all the others.
  if (deadCount_ > 0 && deadCount_ * 4 >= entries_.size()) {
    ++busy_;  // what compaction destroys may run game code: tweens it makes wait
    Compact();
    --busy_;
    JoinPending();
  }
}

void TweenManager::JoinPending() {
  if (pendingEntries_.empty()) return;
  for (Entry& e : pendingEntries_) entries_.push_back(std::move(e));
  for (Extras& x : pendingExtras_) extras_.push_back(std::move(x));
  pendingEntries_.clear();
  pendingExtras_.clear();
}

void TweenManager::Compact() {
  // In place and in order: the lists keep their capacity.
  size_t w = 0;
  for (size_t r = 0; r < entries_.size(); ++r) {
    if (entries_[r].state == State::Dead) continue;
    if (w != r) {
      entries_[w] = std::move(entries_[r]);
      extras_[w] = std::move(extras_[r]);
    }
    ++w;
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(w), entries_.end());
  extras_.erase(extras_.begin() + static_cast<std::ptrdiff_t>(w), extras_.end());
  deadCount_ = 0;
  for (const Entry& e : pendingEntries_)
    if (e.state == State::Dead) ++deadCount_;
}

// ---- stepping --------------------------------------------------------------------------------

// Out of line: a vector or colour tween calls through its setter anyway, and Write's common cases
// (transforms, floats) stay free of building that call.
bool TweenManager::WriteThroughSetter(Entry& e, Extras& x, const float* v) {
  auto write = [&](auto typeTag) {
    using T = decltype(typeTag);
    return Call(e, x, "tween setter", [&] { std::get<Access<T>>(x.access).set(Unpack<T>(v)); });
  };
  switch (e.property) {
    case Property::Vector2: return write(engine::Vector2{});
    case Property::Vector3: return write(engine::Vector3{});
    case Property::Color: return write(engine::Color{});
    default: return true;  // floats and transforms are written in Write itself
  }
}

// Inline: these are most of a step.
[[gnu::always_inline]] inline bool TweenManager::Write(Entry& e, Extras& x, const float* v) {
  Transform* t = e.transform;
  switch (e.property) {
    case Property::Float:
      return Call(e, x, "tween setter", [&] { x.setFloat(v[0]); });
    case Property::Vector2:
    case Property::Vector3:
    case Property::Color: return WriteThroughSetter(e, x, v);
    case Property::Position:
      // A root's world position is its local one: spares the call in the common case.
      if (t->Parent())
        t->SetPosition({v[0], v[1], v[2]});
      else
        t->SetLocalPosition({v[0], v[1], v[2]});
      return true;
    case Property::PositionX: {
      engine::Vector3 p = t->Position();
      p.x = v[0];
      t->SetPosition(p);
      return true;
    }
    case Property::LocalPosition: t->SetLocalPosition({v[0], v[1], v[2]}); return true;
    case Property::LocalPositionX: t->SetLocalPosition({v[0], t->localPosition.y, t->localPosition.z}); return true;
    case Property::Rotation: t->SetRotation({v[0], v[1], v[2], v[3]}); return true;
    case Property::RotationBy: t->SetRotation(Quaternion::Euler(v[0], v[1], v[2])); return true;
    case Property::LocalScale: t->SetLocalScale({v[0], v[1], v[2]}); return true;
  }
  return true;
}

// Out of line: the step's own path stays free of what a custom curve's call needs.
[[gnu::noinline]] bool TweenManager::CustomEase(Entry& e, Extras& x, float& progress) {
  float raw = progress;
  if (!Call(e, x, "tween ease", [&] { raw = x.curve(progress); })) return false;
  progress = std::isfinite(raw) ? raw : progress;
  return true;
}

// `progress` is within 0..1 on every path here (a play's time is never negative, nor past its
// duration), where the default ease's sum gives EaseValue's exact ends too: spared the call.
[[gnu::always_inline]] inline bool TweenManager::WriteAt(Entry& e, Extras& x, float progress) {
  float k = progress;
  if (e.customEase) [[unlikely]] {
    if (!CustomEase(e, x, k)) return false;
  } else if (e.ease == Ease::OutQuad) [[likely]] {
    k = progress * (2.f - progress);
  } else {
    k = EaseValue(e.ease, progress);
  }
  float v[4];
  if (e.property == Property::Rotation) [[unlikely]] {
    Pack(Quaternion::SlerpUnclamped({e.from[0], e.from[1], e.from[2], e.from[3]},
                                    {e.to[0], e.to[1], e.to[2], e.to[3]}, k),
         v);
  } else {
    // Written out, so that it compiles to a few straight instructions rather than a loop.
    v[0] = e.from[0] + (e.to[0] - e.from[0]) * k;
    v[1] = e.from[1] + (e.to[1] - e.from[1]) * k;
    v[2] = e.from[2] + (e.to[2] - e.from[2]) * k;
    v[3] = e.from[3] + (e.to[3] - e.from[3]) * k;
  }
  return Write(e, x, v);
}

void TweenManager::Step(float deltaTime) {
  if (stepping_) return;  // a callback running frames: the outer step goes on
  const float dt = std::isfinite(deltaTime) && deltaTime > 0.f ? deltaTime : 0.f;
  stepping_ = true;
  BeginBusy();
  // Targets are looked at only when something ended since every tween last was: at rest nothing
  // does, and the walk stays on the tweens' own memory. While Endings() reads `noneGone`, no
  // target can have gone; when all are to be looked at, it is a value Endings() never reaches.
  const uint64_t endings = Lifetime::Endings();
  const uint64_t noneGone = endings != targetsCheckedAt_ ? ~uint64_t{0} : endings;
  // The lists hold still while busy: tweens made now wait, compaction waits for EndBusy.
  Entry* const entries = entries_.data();
  Extras* const extras = extras_.data();
  const size_t n = entries_.size();
  const double step = dt;
  for (size_t i = 0; i < n; ++i) {
    Entry& e = entries[i];
    if (e.state == State::Dead) continue;
    if (Lifetime::Endings() != noneGone && e.hasTarget && extras[i].life.expired()) [[unlikely]] {
      Drop(e);  // died with its target
      continue;
    }
    Extras& x = extras[i];
    e.time += step;
    // Mid-play, the common case, is handled here; starting, the end of a play and completion
    // in Advance.
    if (e.state == State::Running && e.time + Time::kWaitSlack < e.duration) [[likely]] {
      const float t = static_cast<float>(e.time / e.duration);
      const bool backward = e.loopType == LoopType::Yoyo && (e.loopsDone & 1);
      if (!WriteAt(e, x, backward ? 1.f - t : t)) [[unlikely]] {
        Drop(e);
        continue;
      }
      if (e.hasUpdate && e.state != State::Dead) [[unlikely]]
        RunUpdate(e, x);
      continue;
    }
    Advance(e, x);
  }
  // Ends during the walk may have passed earlier tweens by: then the next step looks at all.
  if (Lifetime::Endings() == endings) targetsCheckedAt_ = endings;
  stepping_ = false;
  EndBusy();
}

void TweenManager::Advance(Entry& e, Extras& x) {
  if (e.state == State::Waiting) {
    if (e.time + Time::kWaitSlack < x.delay) return;
    e.time = std::max(0.0, e.time - x.delay);
    if (!ReadStart(e, x)) {
      Drop(e);
      return;
    }
    if (e.state == State::Dead) return;  // its getter killed it
    e.state = State::Running;
  }

  const bool yoyo = e.loopType == LoopType::Yoyo;
  bool ok;
  if (e.duration <= 0.f) {
    if (x.loops >= 0) {
      e.completing = true;
      MarkDead(e);
      ok = WriteFinal(e, x);
    } else {
      // Endless and instant: one play per step.
      const bool backward = yoyo && (e.loopsDone & 1);
      e.loopsDone ^= 1;
      ok = Write(e, x, backward ? e.from : e.to);
    }
  } else {
    if (e.time + Time::kWaitSlack >= e.duration) {
      const double passed = std::floor((e.time + Time::kWaitSlack) / e.duration);
      if (x.loops >= 0 && passed >= static_cast<double>(x.loops - e.loopsDone)) {
        e.completing = true;
        MarkDead(e);
      } else {
        e.time = std::max(0.0, e.time - passed * e.duration);
        if (x.loops >= 0)
          e.loopsDone += static_cast<int>(passed);  // fewer than the plays left: fits
        else
          e.loopsDone = (e.loopsDone + static_cast<int>(std::fmod(passed, 2.0))) & 1;
      }
    }
    if (e.completing) {
      ok = WriteFinal(e, x);
    } else {
      const float t = static_cast<float>(std::min(1.0, e.time / e.duration));
      const bool backward = yoyo && (e.loopsDone & 1);
      ok = WriteAt(e, x, backward ? 1.f - t : t);
    }
  }
  if (!ok) {
    Drop(e);
    return;
  }
  if (e.hasUpdate && (e.state != State::Dead || e.completing)) RunUpdate(e, x);
  if (e.completing) RunComplete(e, x);
}

bool TweenManager::ReadStart(Entry& e, Extras& x) {
  auto read = [&](auto typeTag) {
    using T = decltype(typeTag);
    T v{};
    if (!Call(e, x, "tween getter", [&] { v = std::get<Access<T>>(x.access).get(); })) return false;
    Pack(v, e.from);
    return true;
  };
  Transform* t = e.transform;
  switch (e.property) {
    case Property::Float: return read(0.f);
    case Property::Vector2: return read(engine::Vector2{});
    case Property::Vector3: return read(engine::Vector3{});
    case Property::Color: return read(engine::Color{});
    case Property::Position: Pack(t->Position(), e.from); return true;
    case Property::PositionX: e.from[0] = t->Position().x; return true;
    case Property::LocalPosition: Pack(t->localPosition, e.from); return true;
    case Property::LocalPositionX: e.from[0] = t->localPosition.x; return true;
    case Property::Rotation: Pack(t->Rotation(), e.from); return true;
    case Property::RotationBy:
      // The amount becomes an end: added to the angles it starts from.
      Pack(t->Rotation().EulerAngles(), e.from);
      for (int i = 0; i < 3; ++i) e.to[i] += e.from[i];
      return true;
    case Property::LocalScale: Pack(t->localScale, e.from); return true;
  }
  return true;
}

bool TweenManager::WriteFinal(Entry& e, Extras& x) {
  // The end of its last play: the start value after an even number of back-and-forth plays.
  const int lastPlay = x.loops >= 0 ? x.loops - 1 : e.loopsDone;
  const bool endsAtStart = e.loopType == LoopType::Yoyo && (lastPlay & 1);
  return Write(e, x, endsAtStart ? e.from : e.to);
}

void TweenManager::RunUpdate(Entry& e, Extras& x) {
  // Moved out while it runs: the callback may replace itself.
  std::function<void()> f = std::move(x.onUpdate);
  x.onUpdate = nullptr;
  Call(e, x, "tween OnUpdate", f);
  if (e.hasUpdate && !x.onUpdate) x.onUpdate = std::move(f);
}

void TweenManager::RunComplete(Entry& e, Extras& x) {
  if (!e.completing) return;
  e.completing = false;
  std::function<void()> f = std::move(x.onComplete);
  x.onComplete = nullptr;
  if (f) Call(e, x, "tween OnComplete", f);
}

}  // namespace engine

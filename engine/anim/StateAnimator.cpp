/*
 * Plays keyframed clips on an object's transforms and materials, and calls component methods by
 * name as playback passes the clip's events. Play turns a name into an index and Enter prepares
 * the run: keys and events sorted, clock at zero, one target looked up per track. From then on
 * OnFrame drives Advance, which moves the clock, writes the pose through ApplyPose and then has
 * FireEvents walk the events between the old time and the new. An event handler may play another
 * state, so Enter raises playSerial_ and FireEvents stops once it differs from the number Advance
 * noted at its start.
 */
#include "engine/anim/StateAnimator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Dispatch.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {
// A clip shorter than this counts as having no length: it sits at its end at once.
constexpr float kMinDuration = 1e-6f;
// More loops in one frame than this skip their events (a clip far shorter than a frame).
constexpr int kMaxLoopsPerFrame = 64;
}  // namespace

void StateAnimator::Describe(ClassBuilder<StateAnimator>& b) {
  b.Name("StateAnimator")
      .Field("states", &StateAnimator::states)
      .Field("defaultState", &StateAnimator::defaultState)
      .Field("speed", &StateAnimator::speed);
}

// Names are compared exactly and in list order, so of two states with the same name the first one
// wins.
int StateAnimator::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& StateAnimator::CurrentState() const {
  // The result is a reference, so the "no state" answer needs a string that outlives the call.
  static const std::string none;
  return current_ >= 0 && current_ < static_cast<int>(states.size()) ? states[current_].name : none;
}

// Without the index check, asking for an empty name would give true before any state was played,
// since CurrentState is empty then.
bool StateAnimator::IsCurrent(std::string_view state) const { return current_ >= 0 && CurrentState() == state; }

bool StateAnimator::Play(std::string_view state) {
  int index = FindState(state);
  if (index < 0) {
    Log::Warning("Animator on '{0}' has no state '{1}'", Owner().Path(), state);
    return false;
  }
  Enter(index);
  return true;
}

bool StateAnimator::PlayIfNotPlaying(std::string_view state) {
  if (IsCurrent(state)) return true;
  return Play(state);
}

void StateAnimator::Enter(int index) {
  AnimState& s = states[index];
  // Content and code may list keys and events in any order; playback needs them by time.
  auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
  for (AnimTrack& t : s.tracks)
    if (!std::is_sorted(t.keys.begin(), t.keys.end(), byTime)) std::stable_sort(t.keys.begin(), t.keys.end(), byTime);
  // The sort is stable, so events at the same time fire in the order they were listed. It changes
  // the state itself, so the next Enter finds the lists already in order.
  if (!std::is_sorted(s.events.begin(), s.events.end(), byTime))
    std::stable_sort(s.events.begin(), s.events.end(), byTime);
  current_ = index;
  elapsed_ = 0.0;
  clipTime_ = 0.f;
  fresh_ = true;
  // Raised on a restart of the same state too, which a comparison of indices would miss.
  ++playSerial_;
  // All targets start out empty, so a track whose object is not found below is skipped while the
  // others still play.
  targets_.assign(s.tracks.size(), Target{});
  for (size_t i = 0; i < s.tracks.size(); ++i) {
    Transform* t = GetTransform().Find(s.tracks[i].path);
    if (!t) {
      Log::Warning("Animator on '{0}', state '{1}': no object at '{2}'", Owner().Path(), s.name, s.tracks[i].path);
      continue;
    }
    targets_[i] = Target{t, t->LifeToken()};
  }
}

Transform* StateAnimator::TargetOf(size_t track) {
  if (track >= targets_.size()) return nullptr;
  Target& t = targets_[track];
  // The pointer is used only while the token taken in Enter has not expired; the pointer alone
  // could not tell that its transform is gone.
  return t.transform && !t.alive.expired() ? t.transform : nullptr;
}

void StateAnimator::OnFirstFrame() {
  if (current_ >= 0 || states.empty()) return;
  EnterDefaultState();
}

void StateAnimator::EnterDefaultState() {
  // An unknown default name costs a warning from Play, then the first state is entered. Callers
  // must make sure that states is not empty.
  if (defaultState.empty() || !Play(defaultState)) Enter(0);
}

void StateAnimator::OnActivated() {
  // The first activation does nothing here, as the default state is then left to OnFirstFrame. On
  // later ones the default replaces whatever state was current.
  if (!wasDeactivated_ || states.empty()) return;
  wasDeactivated_ = false;
  EnterDefaultState();
}

void StateAnimator::OnDeactivated() { wasDeactivated_ = true; }

void StateAnimator::OnFrame() { Advance(Time::deltaTime); }

float StateAnimator::NormalizedTime() const {
  if (current_ < 0) return 0.f;
  const AnimState& s = states[current_];
  if (s.duration < kMinDuration) return fresh_ ? 0.f : 1.f;
  // elapsed_ keeps counting through the loops, unlike clipTime_: 5 seconds into a clip of 2 gives
  // 2.5 when it loops and 1 when it does not.
  double n = elapsed_ / s.duration;
  return static_cast<float>(s.loop ? n : std::min(n, 1.0));
}

bool StateAnimator::IsFinished() const {
  if (current_ < 0) return false;
  const AnimState& s = states[current_];
  // A state of zero length has its clip time at its end from the start; fresh_ keeps it unfinished
  // until the first advance has posed it and handled its events.
  return !s.loop && !fresh_ && clipTime_ >= s.duration;
}

void StateAnimator::Advance(float dt) {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return;
  int index = current_;
  uint64_t serial = playSerial_;
  const AnimState& s = states[index];
  // Playback never runs backwards: a negative speed holds the clip still, and so does a product
  // that is infinite or not a number.
  float delta = std::isfinite(dt * speed) ? std::max(0.f, dt * speed) : 0.f;
  float from = clipTime_;
  // Only the first advance counts an event exactly at its starting time. Later frames start where
  // the last one ended, and that moment's events have been handled.
  bool includeFrom = fresh_;
  fresh_ = false;
  elapsed_ += delta;

  // Clips without length come here even when they loop, since the code further down divides by the
  // duration.
  if (!s.loop || s.duration < kMinDuration) {
    float to = s.duration < kMinDuration ? std::max(s.duration, 0.f) : std::min(from + delta, s.duration);
    clipTime_ = to;
    ApplyPose(s, to);
    if (playSerial_ == serial) FireEvents(index, from, to, includeFrom, serial);
    return;
  }

  // With a duration of 1, a frame from 0.9 with a delta of 0.3 gives a total of 1.2: one loop, a
  // clip time of 0.2, and events fired first in (0.9, 1] and then in [0, 0.2].
  float total = from + delta;
  // The quotient is capped while still a float, because a huge one would not fit an int.
  int loops = static_cast<int>(std::min(std::floor(total / s.duration), static_cast<float>(kMaxLoopsPerFrame + 1)));
  clipTime_ = std::fmod(total, s.duration);
  ApplyPose(s, clipTime_);
  if (loops > kMaxLoopsPerFrame) return;
  for (int i = 0; i < loops; ++i) {
    // Each pass of a loop covers [0, duration]: the end of one pass, then the start of the next.
    if (!FireEvents(index, from, s.duration, includeFrom, serial)) return;
    from = 0.f;
    includeFrom = true;
  }
  FireEvents(index, from, clipTime_, includeFrom, serial);
}

void StateAnimator::ApplyPose(const AnimState& s, float time) {
  for (size_t i = 0; i < s.tracks.size(); ++i) {
    const AnimTrack& track = s.tracks[i];
    Transform* t = TargetOf(i);
    AnimValue v;
    if (!t || !track.Sample(time, v)) continue;
    switch (track.property) {
      case TrackProperty::Position: t->SetLocalPosition(v.AsVector3()); break;
      case TrackProperty::Rotation: t->SetLocalRotation(Quaternion::Euler(v.AsVector3())); break;
      case TrackProperty::Scale: t->SetLocalScale(v.AsVector3()); break;
      case TrackProperty::Active:
        // Set only on a change, so a held key does not switch the object again every frame.
        if (t->Owner().ActiveSelf() != v.AsBool()) t->Owner().SetActive(v.AsBool());
        break;
      case TrackProperty::Color:
      case TrackProperty::Float: {
        // Through the renderer's own copy of the material, so shared materials stay untouched.
        auto* renderer = t->Owner().GetComponent<MeshRenderer>();
        Material* m = renderer ? renderer->GetMaterial(track.material) : nullptr;
        // An object without a renderer, or without a material in that slot, leaves the track
        // without effect.
        if (!m) break;
        if (track.property == TrackProperty::Float)
          m->SetFloat(track.name, v.AsFloat());
        else
          m->SetColor(v.AsColor());
        break;
      }
    }
  }
}

// Fires the events in (from, to], or in [from, to] with includeFrom. An event at 0.3 thus fires in
// the frame that ends at 0.3 and not again in the one that starts there.
bool StateAnimator::FireEvents(int stateIndex, float from, float to, bool includeFrom, uint64_t serial) {
  // Index-based: a handler may change this animator (even its list of states).
  for (size_t i = 0;; ++i) {
    // Checked again before each event, as the previous handler may have played a state or
    // shortened the list.
    if (playSerial_ != serial || stateIndex >= static_cast<int>(states.size())) return false;
    const AnimState& s = states[stateIndex];
    if (i >= s.events.size()) return true;
    float t = s.events[i].time;
    // Enter sorted the events by time, so no later one can be due.
    if (t > to) return true;
    if (t > from || (includeFrom && t >= from)) {
      // A copy, because the handler may change the list that holds the event while its method name
      // is still in use.
      ClipEvent e = s.events[i];
      InvokeEvent(s, e);
    }
  }
}

void StateAnimator::InvokeEvent(const AnimState& s, const ClipEvent& e) {
  SceneObject& o = Owner();
  for (size_t i = 0; i < o.Components().size(); ++i) {
    Component* c = o.Components()[i].get();
    const MethodInfo* m = c->Class().FindMethod(e.method);
    // A method of that name that takes an argument does not end the search; a later component may
    // have one without.
    if (!m || m->arg != MethodArgKind::None) continue;
    Guarded(c, e.method.c_str(), [&] { m->invoke(c, MethodArg{}); });
    return;
  }
  Log::Error("Clip event '{0}' of state '{1}': no component on '{2}' has that method", e.method, s.name, o.Path());
}

void StateAnimator::DumpState(nlohmann::json& out) const {
  if (current_ < 0) return;
  out["state"] = CurrentState();
  out["time"] = clipTime_;
  out["normalizedTime"] = NormalizedTime();
}

}  // namespace engine

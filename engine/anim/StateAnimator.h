#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimState.h"
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"

namespace engine {

class Transform;

// The animation state machine of an object: named states, each a clip, one of them current.
//
// - Play(name) starts a state from its beginning, restarting it when it is already current.
// - PlayIfNotPlaying(name) starts it only when it is not already the current state (a state
//   that ended and holds its last frame still counts as current).
// - On its first frame the animator enters `defaultState` (the first state when empty), unless a
//   state was played before that.
// - The clip advances in the animator's OnFrame by the frame time × `speed`: the pose is
//   written, then the clip events whose time the playback passed fire, in time order. An event
//   fires once per pass: events at 0 fire on the first advance after Play, an event at the end
//   fires on the frame that reaches it, and a looping clip fires each event once per loop. An
//   event that starts another state ends the firing of the old one.
// - A state that does not loop stops at its end and holds its last frame.
// - A clip event calls, by name, the registered argument-free method of the first component of
//   this object whose class has it (ClassBuilder::Method); none having it logs an error.
//
// Content:
//   {"class": "StateAnimator", "fields": {
//     "defaultState": "idle",
//     "states": [
//       {"name": "idle", "duration": 1, "loop": true},
//       {"name": "hit", "duration": 0.5, "loop": false,
//        "tracks": [
//          {"path": "Head", "property": "position",
//           "keys": [{"time": 0, "value": [0, 2, 0]}, {"time": 0.3, "value": [0, 0, 0]}]},
//          {"path": "", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 90]}]},
//          {"path": "Spark", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.3, "value": true}]},
//          {"path": "Wire", "property": "color", "material": 1, "keys": [{"time": 0, "value": "#FFCC00"}]},
//          {"path": "Wire", "property": "float", "name": "_CropAmount", "keys": [{"time": 0.5, "value": 1}]}],
//        "events": [{"time": 0.3, "method": "SetInitialTimerValue"}]}]}}
//   property: "position" | "rotation" | "scale" | "active" | "color" | "float"; "path" defaults to
//   the animator's own object, "loop" to false, "duration" to 1.
class StateAnimator : public Component {
 public:
  static void Describe(ClassBuilder<StateAnimator>& b);

  std::vector<AnimState> states;
  std::string defaultState;  // empty: the first state
  float speed = 1.f;

  void OnFirstFrame() override;
  // Switched on again, it starts over from its default state, as it did the first time.
  void OnActivated() override;
  void OnDeactivated() override;
  void OnFrame() override;
  void DumpState(nlohmann::json& out) const override;

  // False, with a warning, when there is no state of that name.
  bool Play(std::string_view state);
  bool PlayIfNotPlaying(std::string_view state);

  bool HasState(std::string_view state) const { return FindState(state) >= 0; }
  // The current state's name; empty before any state was played.
  const std::string& CurrentState() const;
  bool IsCurrent(std::string_view state) const;
  // Seconds into the current pass of the clip (0 .. duration).
  float StateTime() const { return clipTime_; }
  // Playback over the clip's duration: past 1 once a looping clip has looped; a clip that does
  // not loop stops at 1.
  float NormalizedTime() const;
  // A state that does not loop and has reached its end.
  bool IsFinished() const;

 private:
  void EnterDefaultState();
  bool wasDeactivated_ = false;
  struct Target {
    Transform* transform = nullptr;
    std::weak_ptr<char> alive;
  };
  int FindState(std::string_view name) const;
  void Enter(int index);
  void Advance(float dt);
  void ApplyPose(const AnimState& s, float time);
  // False when an event started another state (the rest of the pass is dropped).
  bool FireEvents(int stateIndex, float from, float to, bool includeFrom, uint64_t serial);
  void InvokeEvent(const AnimState& s, const ClipEvent& e);
  Transform* TargetOf(size_t track);

  int current_ = -1;
  double elapsed_ = 0.0;
  float clipTime_ = 0.f;
  bool fresh_ = false;
  uint64_t playSerial_ = 0;
  std::vector<Target> targets_;
};

}  // namespace engine

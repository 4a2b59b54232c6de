#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimTrack.h"
#include "engine/anim/ClipEvent.h"
#include "engine/content/ClassBuilder.h"

namespace engine {

// A named state of a StateAnimator and its clip: `duration` seconds of keyframe tracks and clip
// events, played once (then holding its last frame) or looped.
struct AnimState {
  std::string name;
  float duration = 1.f;
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<ClipEvent> events;

  static void Describe(ClassBuilder<AnimState>& b) {
    b.Name("AnimState")
        .Field("name", &AnimState::name)
        .Field("duration", &AnimState::duration)
        .Field("loop", &AnimState::loop)
        .Field("tracks", &AnimState::tracks)
        .Field("events", &AnimState::events);
  }
};

}  // namespace engine

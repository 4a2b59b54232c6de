#pragma once
#include <string>

#include "engine/content/ClassBuilder.h"

namespace engine {

// A call placed in a clip: when playback passes `time`, the argument-free method `method` runs on
// the first component of the animator's object whose class registers a method of that name.
struct ClipEvent {
  float time = 0.f;
  std::string method;

  static void Describe(ClassBuilder<ClipEvent>& b) {
    b.Name("ClipEvent").Field("time", &ClipEvent::time).Field("method", &ClipEvent::method);
  }
};

}  // namespace engine

#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {

// Lines over the scene for looking at what the code does (paths, rays). Shown only in
// development builds: on by default in debug builds, off in release builds, and switchable at
// run time. Off, Line records nothing.
class DebugDraw {
 public:
  struct Segment {
    Vector3 from, to;
    Color color;
    double until;  // game time after which it goes
    bool shown;    // drawn at least once
  };

  // Seen for `duration` seconds of game time; 0: for the next drawn frame only.
  static void Line(const Vector3& from, const Vector3& to, const Color& color = Color::White(), float duration = 0.f);
  static void Ray(const Vector3& from, const Vector3& direction, const Color& color = Color::White(),
                  float duration = 0.f) {
    Line(from, from + direction, color, duration);
  }

  static bool Enabled();
  static void SetEnabled(bool enabled);
  static const std::vector<Segment>& Lines();
  // After a frame was drawn: marks the lines shown and drops the expired ones.
  static void AfterDraw();
  static void Clear();
};

}  // namespace engine

/*
 * Collects coloured line segments stamped with the game time at which they expire, and hands them
 * out through Lines. AfterDraw must follow each drawn frame, since it retires them.
 */
#include "engine/render/DebugDraw.h"

#include <cmath>

#include "engine/core/Time.h"

namespace engine {

namespace {
#ifdef NDEBUG
bool gEnabled = false;
#else
bool gEnabled = true;
#endif
std::vector<DebugDraw::Segment> gLines;
}  // namespace

void DebugDraw::Line(const Vector3& from, const Vector3& to, const Color& color, float duration) {
  if (!gEnabled) return;
  const double d = std::isfinite(duration) && duration > 0.f ? duration : 0.0;
  // Nothing draws in headless runs: expired lines go here too, so that the list stays short.
  if (gLines.size() >= 4096)
    std::erase_if(gLines, [](const DebugDraw::Segment& l) { return Time::timeAsDouble > l.until; });
  gLines.push_back({from, to, color, Time::timeAsDouble + d, false});
}

bool DebugDraw::Enabled() { return gEnabled; }

void DebugDraw::SetEnabled(bool enabled) {
  gEnabled = enabled;
  if (!enabled) gLines.clear();
}

const std::vector<DebugDraw::Segment>& DebugDraw::Lines() { return gLines; }

void DebugDraw::AfterDraw() {
  // Marking comes first, so a zero-duration line goes right after its one frame.
  for (auto& l : gLines) l.shown = true;
  std::erase_if(gLines, [](const DebugDraw::Segment& l) { return l.shown && Time::timeAsDouble >= l.until; });
}

void DebugDraw::Clear() { gLines.clear(); }

}  // namespace engine

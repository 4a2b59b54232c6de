/*
 * Keeps one process-wide size that SetSize replaces, clamped to at least 1 x 1, and that Width,
 * Height and Aspect read back.
 */
#include "engine/platform/Screen.h"

namespace engine {

namespace {
int gWidth = Screen::kDefaultWidth;
int gHeight = Screen::kDefaultHeight;
}  // namespace

int Screen::Width() { return gWidth; }
int Screen::Height() { return gHeight; }

void Screen::SetSize(int width, int height) {
  gWidth = width < 1 ? 1 : width;
  gHeight = height < 1 ? 1 : height;
}

float Screen::Aspect() { return static_cast<float>(gWidth) / static_cast<float>(gHeight); }

}  // namespace engine

#pragma once

namespace engine {

// The size of what the game draws into, in pixels: the window's drawable area, the off-screen
// target of a screenshot, or whatever a headless run sets. Cameras and the UI read it. Portrait
// 720 x 1280 until something says otherwise.
class Screen {
 public:
  static constexpr int kDefaultWidth = 720;
  static constexpr int kDefaultHeight = 1280;

  static int Width();
  static int Height();
  // Sizes below 1 are taken as 1, so that aspect ratios never divide by zero.
  static void SetSize(int width, int height);
  // Width / height.
  static float Aspect();
};

}  // namespace engine

#pragma once
#include <string>

namespace engine {

class Image;
class Scene;

// Pictures of a scene without a window or display server: the scene as it stands (no frame is
// run) through its main camera, with its UI (the scene's UiSystem lays out again for the size),
// drawn off screen (OffscreenContext, Mesa's software renderer when there is no GPU). The
// off-screen context is made current for it and stays current afterwards.
class Screenshot {
 public:
  // False, with the reason in `error`, when no off-screen context can be had.
  static bool Capture(Scene& scene, int width, int height, Image& out, std::string* error = nullptr);
  // With the off-screen context current: makes what a first capture of that size draws with (its
  // target, the renderer's shaders) ahead of it, on whichever thread has the context.
  static void Prepare(int width, int height);
  // The same, written as a PNG file.
  static bool Save(Scene& scene, const std::string& file, int width = 720, int height = 1280,
                   std::string* error = nullptr);
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <string>

namespace engine {

class Scene;

// The game's window on a desktop: SDL2 with an OpenGL ES 3.0 context, portrait 720 x 1280 by
// default and resizable, vsync off. The main loop is one re-entrant Iterate per frame (a browser
// build hands it to the page's frame callback instead of looping):
//   poll events -> Input (mouse and touch as one pointer, keys) -> Screen size -> scene.Frame(dt)
//   (whose render step draws through the Renderer) -> swap -> sleep to the target frame rate.
class GameWindow {
 public:
  struct Options {
    std::string title = "Tile Rescue";
    int width = 720;
    int height = 1280;
    bool resizable = true;
  };
  struct OpenResult {
    bool ok = false;
    std::string error;  // what went wrong, with what to do about it
  };

  // What a player without a display is told (with the reason in front).
  static constexpr const char* kNoDisplayHint =
      "run it under Xvfb (xvfb-run scripts/play), or use the headless runner: tilerescue --headless --script FILE";

  GameWindow() = default;
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Opens the window and makes its GL context current. Without a display (no DISPLAY or
  // WAYLAND_DISPLAY, or SDL's video fails) the result carries the hint above; never throws.
  OpenResult Open(const Options& options);
  OpenResult Open() { return Open(Options{}); }
  bool IsOpen() const { return window_ != nullptr; }

  // One frame. False once the player closed the window (or it was never open); calling it again
  // from inside a frame does nothing.
  bool Iterate(Scene& scene);
  void RequestClose() { closing_ = true; }
  void Close();

  // Frames per second the loop sleeps to: Time::targetFrameRate when set, else 60.
  static int PacingRate();
  static constexpr int kDefaultRate = 60;

 private:
  void PollEvents();
  void UpdateScreenSize();
  void Pace();

  void* window_ = nullptr;   // SDL_Window
  void* glContext_ = nullptr;  // SDL_GLContext
  unsigned contextId_ = 0;
  bool sdlStarted_ = false;
  bool closing_ = false;
  bool iterating_ = false;
  int64_t pointerFinger_ = -1;  // the touch that is the pointer, -1: none
  uint64_t lastCounter_ = 0;
  double nextFrameAt_ = 0.0;    // seconds, on the performance counter
};

}  // namespace engine

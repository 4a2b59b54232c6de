#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Vector2.h"

namespace engine {

class Scene;

// The game's window in a browser: a WebGL 2 context on the page's canvas (`#canvas`), whose
// drawing buffer follows the canvas's size on the page times the device pixel ratio. Touch and
// mouse are one pointer (the first finger down is the pointer; a tap's synthetic mouse events
// are ignored), keys go by the engine's names. There is no loop: Run hands a frame function to
// the page's frame callback, which calls it once per displayed frame; the function calls Iterate:
//   canvas size -> Screen size -> scene.Frame(dt) (input arrived between frames via callbacks).
// The browser shows the frame when the callback returns.
class BrowserWindow {
 public:
  struct OpenResult {
    bool ok = false;
    std::string error;
  };

  BrowserWindow() = default;
  ~BrowserWindow();
  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;

  // Makes the WebGL 2 context current and starts listening to the canvas and the keyboard.
  OpenResult Open();
  bool IsOpen() const { return context_ != 0; }

  // One frame; calling it again from inside a frame does nothing.
  bool Iterate(Scene& scene);
  // Calls `frame` once per displayed frame until it returns false. Returns at once.
  void Run(std::function<bool()> frame);

  // A screen point (pixels, origin bottom-left) as CSS pixels from the canvas's top-left corner,
  // where a finger on the page would touch it.
  Vector2 ScreenToPage(Vector2 screen) const;
  // Milliseconds the last frames took on average (the game's own work, not the wait for the
  // display), for the page to show and the browser test to read.
  double AverageFrameMilliseconds() const { return averageFrameMs_; }

  // The canvas's drawing-buffer size for a CSS size and a device pixel ratio: at least 1 x 1, at
  // most 4096 on a side (the aspect kept); a ratio that is not a positive number counts as 1.
  static void DrawingBufferSize(double cssWidth, double cssHeight, double pixelRatio, int& width, int& height);

  // Called from the page's event callbacks (and by tests). The canvas's size on the page (CSS
  // pixels) and the device pixel ratio set the Screen size and how page points map onto it.
  void PageResized(double cssWidth, double cssHeight, double pixelRatio);
  void TouchStarted(int64_t id, float pageX, float pageY);
  void TouchMoved(int64_t id, float pageX, float pageY);
  void TouchEnded(int64_t id, float pageX, float pageY);
  void MouseButton(bool down, float pageX, float pageY);
  void MouseMoved(float pageX, float pageY);
  // A key by the page's code ("KeyA", "ArrowLeft"); true when the game takes it.
  bool KeyDown(const char* code, bool repeat);
  // The engine's name for a page key code, or "" when the game has none ("KeyA" -> "A").
  static std::string KeyName(const std::string& code);

 private:
  void UpdateCanvasSize();
  Vector2 PageToScreen(float pageX, float pageY) const;
  bool MouseIsFromTouch() const;

  uintptr_t context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  unsigned contextId_ = 0;
  bool iterating_ = false;
  int64_t pointerFinger_ = -1;  // the touch that is the pointer, -1: none
  double lastTouchAt_ = -1e9;   // ms, when a touch last began or ended
  double cssWidth_ = 1.0, cssHeight_ = 1.0;
  double lastFrameAt_ = 0.0;    // ms
  double averageFrameMs_ = 0.0;
  std::function<bool()> frame_;
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

// What the player does, as game code and the UI read it during a frame. Mouse and touch are one
// pointer (the first finger down is the pointer; other fingers are ignored).
//
// Positions are screen pixels with the origin at the bottom-left corner and y growing upwards,
// the same space as Camera::ScreenPointToRay and the UI's screen layers.
//
// Everything fed in between two frames (by the window's event loop or the headless runner's
// Inject calls) belongs to the next frame: "pressed this frame" is true during exactly that
// Scene::Frame and clears by itself afterwards. Keys go by simple names: "Space", "Return",
// "Escape", "Backspace", "Tab", "Left", "Right", "Up", "Down", letters "A".."Z", digits "0".."9",
// "F1".."F12" (compared without regard to case).
class Input {
 public:
  static bool PointerPressed();   // went down during this frame
  static bool PointerReleased();  // went up during this frame
  static bool PointerHeld();      // is down now
  static Vector2 PointerPosition();
  static bool KeyPressed(std::string_view name);
  // Every key pressed this frame, in the order pressed.
  static std::vector<std::string> KeysPressed();

  // Feeding (the window, the headless runner, tests). Coordinates as above.
  static void InjectPointerPress(float x, float y);
  static void InjectPointerRelease(float x, float y);
  static void InjectPointerMove(float x, float y);
  static void InjectKey(std::string_view name);
  // Forgets everything (a new run; Time::Reset restarts the frame count the stamps refer to).
  static void Reset();

 private:
  static int64_t NextFrame();
};

}  // namespace engine

#include "engine/platform/Input.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Time.h"

namespace engine {

namespace {

// -1: never. Frames are stamped with the Time::frameCount they count for.
struct PointerState {
  Vector2 position;
  bool held = false;
  int64_t pressFrame = -1;
  int64_t releaseFrame = -1;
};

struct KeyStamp {
  std::string name;
  int64_t frame;
};

PointerState gPointer;
std::vector<KeyStamp> gKeys;

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

// Scene::Frame advances the count at its start, so what arrives now counts for the next frame.
int64_t Input::NextFrame() { return Time::frameCount + 1; }

bool Input::PointerPressed() { return gPointer.pressFrame == Time::frameCount; }
bool Input::PointerReleased() { return gPointer.releaseFrame == Time::frameCount; }
bool Input::PointerHeld() { return gPointer.held; }
Vector2 Input::PointerPosition() { return gPointer.position; }

bool Input::KeyPressed(std::string_view name) {
  for (const KeyStamp& k : gKeys)
    if (k.frame == Time::frameCount && SameName(k.name, name)) return true;
  return false;
}

std::vector<std::string> Input::KeysPressed() {
  std::vector<std::string> out;
  for (const KeyStamp& k : gKeys)
    if (k.frame == Time::frameCount) out.push_back(k.name);
  return out;
}

void Input::InjectPointerPress(float x, float y) {
  gPointer.position = {x, y};
  gPointer.held = true;
  gPointer.pressFrame = NextFrame();
}

void Input::InjectPointerRelease(float x, float y) {
  gPointer.position = {x, y};
  gPointer.held = false;
  gPointer.releaseFrame = NextFrame();
}

void Input::InjectPointerMove(float x, float y) { gPointer.position = {x, y}; }

void Input::InjectKey(std::string_view name) {
  if (name.empty()) return;
  const int64_t frame = NextFrame();
  // Keys of frames already over go: the list never grows past two frames' presses.
  std::erase_if(gKeys, [](const KeyStamp& k) { return k.frame < Time::frameCount; });
  gKeys.push_back({std::string(name), frame});
}

void Input::Reset() {
  gPointer = PointerState{};
  gKeys.clear();
}

}  // namespace engine

/*
 * Turns page events and animation frames into engine input and scene frames on a WebGL 2 canvas.
 * Open creates the context and registers the listeners; their callbacks get the window back
 * through the user pointer and inject presses, moves, releases and keys between frames. Iterate
 * then brings the canvas and Screen sizes up to date before it runs the scene, so sizes are
 * settled when the frame draws. Touch and mouse share one pointer, guarded by `pointerFinger_` and
 * `lastTouchAt_`. Page points are CSS pixels from the top left, screen points are buffer pixels
 * from the bottom left.
 */
#include "engine/platform/BrowserWindow.h"

#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/GpuContext.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#endif

// Everything but the page's own calls builds natively too, so that tests pin the input rules.

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";
// A tap's synthetic mouse events follow its touch within this time; later mouse events are real.
constexpr double kTouchMouseMs = 800.0;
constexpr int kMaxCanvasSide = 4096;

// Milliseconds from an arbitrary start: good for differences between two calls, not as a time of
// day. The native clock is monotonic, so a change of the system time does not disturb it.
double NowMs() {
#ifdef __EMSCRIPTEN__
  return emscripten_get_now();
#else
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
#endif
}

#ifdef __EMSCRIPTEN__
BrowserWindow* Self(void* user) { return static_cast<BrowserWindow*>(user); }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  for (int i = 0; i < e->numTouches && i < 32; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The event also lists fingers that did not change; passing those on would end or move touches
    // that nothing happened to.
    if (!t.isChanged) continue;
    const auto x = static_cast<float>(t.targetX), y = static_cast<float>(t.targetY);
    // A cancelled touch takes the last branch along with a normal end, so the pointer is released
    // when the browser takes a touch away.
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
      Self(user)->TouchStarted(t.identifier, x, y);
    else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
      Self(user)->TouchMoved(t.identifier, x, y);
    else
      Self(user)->TouchEnded(t.identifier, x, y);
  }
  return EM_TRUE;  // no scrolling, zooming or synthetic mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  const auto x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    // Button 0 is the main one, usually the left; presses of the others are dropped.
    Self(user)->MouseMoved(x, y);
  } else if (e->button == 0) {
    Self(user)->MouseButton(type == EMSCRIPTEN_EVENT_MOUSEDOWN, x, y);
  }
  return EM_FALSE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* user) {
  // The browser's own shortcuts (reload, copy, ...) stay the browser's.
  if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
  return Self(user)->KeyDown(e->code, e->repeat) ? EM_TRUE : EM_FALSE;
}

// The canvas's touches and mouse, the page's keys: to `self`, or to nobody when null.
void Listen(BrowserWindow* self) {
  // Registering a null callback removes the earlier one, so the same calls serve to start and to
  // stop listening.
  const em_touch_callback_func touch = self ? OnTouch : nullptr;
  const em_mouse_callback_func mouse = self ? OnMouse : nullptr;
  emscripten_set_touchstart_callback(kCanvas, self, EM_TRUE, touch);
  emscripten_set_touchmove_callback(kCanvas, self, EM_TRUE, touch);
  emscripten_set_touchend_callback(kCanvas, self, EM_TRUE, touch);
  emscripten_set_touchcancel_callback(kCanvas, self, EM_TRUE, touch);
  emscripten_set_mousedown_callback(kCanvas, self, EM_TRUE, mouse);
  emscripten_set_mouseup_callback(kCanvas, self, EM_TRUE, mouse);
  emscripten_set_mousemove_callback(kCanvas, self, EM_TRUE, mouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, self ? OnKey : nullptr);
}
#endif

}  // namespace

BrowserWindow::~BrowserWindow() {
#ifdef __EMSCRIPTEN__
  // The listeners go first, because they hold a pointer to this object. The engine is told of the
  // release only if its current context is still this one; a newer window's context must not be
  // marked as gone.
  if (context_) {
    Listen(nullptr);
    if (GpuContext::Generation() == contextId_) GpuContext::Released();
    emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
  }
#endif
}

BrowserWindow::OpenResult BrowserWindow::Open() {
  OpenResult result;
  // Opening twice is a success that changes nothing, so the listeners and the context are not set
  // up again.
  if (context_) {
    result.ok = true;
    return result;
  }
#ifdef __EMSCRIPTEN__
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;  // WebGL 2 is OpenGL ES 3.0
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.antialias = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  // Handles are positive; zero or a negative result code means that no context was made.
  if (context <= 0) {
    result.error = "WebGL 2 is not available in this browser";
    return result;
  }
  if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    emscripten_webgl_destroy_context(context);
    result.error = "the WebGL 2 context could not be made current";
    return result;
  }
  context_ = static_cast<uintptr_t>(context);
  contextId_ = GpuContext::NewId();
  GpuContext::MadeCurrent(contextId_);
  Listen(this);
  UpdateCanvasSize();
  // The first frame's time step counts from here; left at 0 it would span the whole time since the
  // clock's start.
  lastFrameAt_ = NowMs();
  Log::Info("Window open: WebGL 2 on the page's canvas, {0} x {1}", Screen::Width(), Screen::Height());
  result.ok = true;
#else
  result.error = "the browser window exists only in the browser build";
#endif
  return result;
}

// Scales to device pixels, then shrinks both sides by one factor if the longer passes the limit.
// For example 800 x 3000 at ratio 2 gives 1600 x 6000, and 6000 is over 4096, so the result is
// 1092 x 4096.
void BrowserWindow::DrawingBufferSize(double cssWidth, double cssHeight, double pixelRatio, int& width, int& height) {
  // Written as a negated comparison so that NaN, for which `>` is false, also falls back to 1.
  if (!(pixelRatio > 0.0) || !std::isfinite(pixelRatio)) pixelRatio = 1.0;
  double w = std::isfinite(cssWidth) && cssWidth > 0.0 ? cssWidth * pixelRatio : 1.0;
  double h = std::isfinite(cssHeight) && cssHeight > 0.0 ? cssHeight * pixelRatio : 1.0;
  // A product past double's range: as large as a side may be.
  if (!std::isfinite(w)) w = kMaxCanvasSide;
  if (!std::isfinite(h)) h = kMaxCanvasSide;
  const double longest = w > h ? w : h;
  if (longest > kMaxCanvasSide) {
    w = w * kMaxCanvasSide / longest;
    h = h * kMaxCanvasSide / longest;
  }
  // Shrinking a very long, thin canvas can push its short side below one pixel, so the minimum is
  // applied after the scaling.
  width = w < 1.0 ? 1 : static_cast<int>(std::lround(w));
  height = h < 1.0 ? 1 : static_cast<int>(std::lround(h));
}

void BrowserWindow::PageResized(double cssWidth, double cssHeight, double pixelRatio) {
  // PageToScreen divides by these, so a hidden or not yet laid out canvas counts as 1 rather than
  // 0.
  cssWidth_ = std::isfinite(cssWidth) && cssWidth > 0.0 ? cssWidth : 1.0;
  cssHeight_ = std::isfinite(cssHeight) && cssHeight > 0.0 ? cssHeight : 1.0;
  int w = 1, h = 1;
  DrawingBufferSize(cssWidth, cssHeight, pixelRatio, w, h);
  Screen::SetSize(w, h);
}

void BrowserWindow::UpdateCanvasSize() {
#ifdef __EMSCRIPTEN__
  double cssW = 0.0, cssH = 0.0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  PageResized(cssW, cssH, emscripten_get_device_pixel_ratio());
  int currentW = 0, currentH = 0;
  emscripten_get_canvas_element_size(kCanvas, &currentW, &currentH);
  // Assigning a canvas its size clears it and reallocates its buffer even when the numbers are the
  // same, so it is done just on a difference.
  if (currentW != Screen::Width() || currentH != Screen::Height())
    emscripten_set_canvas_element_size(kCanvas, Screen::Width(), Screen::Height());
#endif
}

// Scales by buffer size over CSS size and flips y. On a 400 x 800 canvas with an 800 x 1600
// buffer, page point (100, 200) becomes (200, 1600 - 400) = (200, 1200).
Vector2 BrowserWindow::PageToScreen(float pageX, float pageY) const {
  const auto sx = static_cast<float>(Screen::Width() / cssWidth_);
  const auto sy = static_cast<float>(Screen::Height() / cssHeight_);
  return {pageX * sx, static_cast<float>(Screen::Height()) - pageY * sy};
}

// The inverse of PageToScreen: with the same sizes, (200, 1200) gives back (100, 200). The flip is
// done in screen pixels, before the scaling.
Vector2 BrowserWindow::ScreenToPage(Vector2 screen) const {
  const auto sx = static_cast<float>(cssWidth_ / Screen::Width());
  const auto sy = static_cast<float>(cssHeight_ / Screen::Height());
  return {screen.x * sx, (static_cast<float>(Screen::Height()) - screen.y) * sy};
}

// Holds while a finger is the pointer and for a short time after a touch began or ended. The very
// low starting value of `lastTouchAt_` keeps this false until a first touch.
bool BrowserWindow::MouseIsFromTouch() const { return pointerFinger_ >= 0 || NowMs() - lastTouchAt_ < kTouchMouseMs; }

void BrowserWindow::TouchStarted(int64_t id, float pageX, float pageY) {
  lastTouchAt_ = NowMs();
  // Further fingers are ignored until the first one lifts. Negative ids are refused because -1 in
  // `pointerFinger_` stands for no finger.
  if (pointerFinger_ >= 0 || id < 0) return;
  pointerFinger_ = id;
  const Vector2 p = PageToScreen(pageX, pageY);
  Input::InjectPointerPress(p.x, p.y);
}

void BrowserWindow::TouchMoved(int64_t id, float pageX, float pageY) {
  if (id != pointerFinger_) return;
  const Vector2 p = PageToScreen(pageX, pageY);
  Input::InjectPointerMove(p.x, p.y);
}

void BrowserWindow::TouchEnded(int64_t id, float pageX, float pageY) {
  // Noted before the id check, so that a second finger lifting also holds back the mouse events
  // that may follow it.
  lastTouchAt_ = NowMs();
  if (id != pointerFinger_) return;
  pointerFinger_ = -1;
  const Vector2 p = PageToScreen(pageX, pageY);
  Input::InjectPointerRelease(p.x, p.y);
}

void BrowserWindow::MouseButton(bool down, float pageX, float pageY) {
  if (MouseIsFromTouch()) return;
  // A release without a press (the press began outside the canvas) is nobody's.
  if (!down && !Input::PointerHeld()) return;
  const Vector2 p = PageToScreen(pageX, pageY);
  if (down)
    Input::InjectPointerPress(p.x, p.y);
  else
    Input::InjectPointerRelease(p.x, p.y);
}

void BrowserWindow::MouseMoved(float pageX, float pageY) {
  if (MouseIsFromTouch()) return;
  const Vector2 p = PageToScreen(pageX, pageY);
  Input::InjectPointerMove(p.x, p.y);
}

// Codes name the physical key, not the letter printed on it. "KeyA" becomes "A" and "Digit7"
// becomes "7"; a code outside the cases below gives "", which KeyDown takes as not the game's.
std::string BrowserWindow::KeyName(const std::string& code) {
  if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z') return code.substr(3);
  if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9') return code.substr(5);
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    const std::string n = code.substr(1);
    // Spelled out so that "F0" or "F13", which have the right length and first letter, are not
    // accepted.
    if (n == "1" || n == "2" || n == "3" || n == "4" || n == "5" || n == "6" || n == "7" || n == "8" || n == "9" ||
        n == "10" || n == "11" || n == "12")
      return code;
  }
  if (code == "ArrowLeft") return "Left";
  if (code == "ArrowRight") return "Right";
  if (code == "ArrowUp") return "Up";
  if (code == "ArrowDown") return "Down";
  if (code == "Enter" || code == "NumpadEnter") return "Return";
  if (code == "Space" || code == "Escape" || code == "Backspace" || code == "Tab") return code;
  return "";
}

bool BrowserWindow::KeyDown(const char* code, bool repeat) {
  const std::string name = KeyName(code ? code : "");
  if (name.empty()) return false;
  // F11 (full screen) and F12 (developer tools) stay the browser's.
  if (name == "F11" || name == "F12") return false;
  // A held key is injected once, yet its repeats are still reported as taken, so the browser does
  // not scroll on a held arrow key.
  if (!repeat) Input::InjectKey(name);
  return true;
}

bool BrowserWindow::Iterate(Scene& scene) {
  if (!context_) return false;
  // Code run by the scene may call Iterate again; that inner call reports success without starting
  // a second frame.
  if (iterating_) return true;
  iterating_ = true;
#ifdef __EMSCRIPTEN__
  emscripten_webgl_make_context_current(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
#endif
  // Another context may have become current since the last frame, so this one is claimed again
  // before anything draws.
  GpuContext::MadeCurrent(contextId_);
  UpdateCanvasSize();
  const double start = NowMs();
  const auto dt = static_cast<float>((start - lastFrameAt_) / 1000.0);
  lastFrameAt_ = start;
  // The step covers the time since the previous frame began, waiting included; a negative one
  // becomes 0.
  scene.Frame(dt > 0.f ? dt : 0.f);
  // A running average over about a second of frames.
  const double took = NowMs() - start;
  // The first frame sets the average, later ones move it by a sixtieth of the difference: at 10
  // ms, a frame of 16 ms brings it to 10.1 ms.
  averageFrameMs_ = averageFrameMs_ <= 0.0 ? took : averageFrameMs_ + (took - averageFrameMs_) / 60.0;
  iterating_ = false;
  return true;
}

#ifdef __EMSCRIPTEN__
namespace {
// Ends the page's loop as soon as the frame function returns false.
void RunFrame(void* user) {
  auto* frame = static_cast<std::function<bool()>*>(user);
  if (!(*frame)()) emscripten_cancel_main_loop();
}
}  // namespace
#endif

void BrowserWindow::Run(std::function<bool()> frame) {
  // Kept in a member because the page's loop holds its address after Run has returned, so this
  // window must outlive the loop.
  frame_ = std::move(frame);
#ifdef __EMSCRIPTEN__
  // 0 frames per second: the browser's animation frames. main returns; the page keeps running.
  emscripten_set_main_loop_arg(RunFrame, &frame_, 0, 0);
#else
  // Natively the frames run back to back right here, and Run returns once one gives false; an
  // empty function ends it at once.
  while (frame_ && frame_()) {
  }
#endif
}

}  // namespace engine

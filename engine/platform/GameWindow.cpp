/*
 * Runs the game in a desktop window through an SDL2 library loaded at run time, drawing with
 * OpenGL ES. Open loads SDL, starts its video part and creates the window and then the context; on
 * a failure after that start it hands the cleanup to Close. Iterate is one frame: it claims the
 * context, turns waiting events into engine input, runs the scene, swaps the buffers and sleeps
 * until the next frame is due. The function table `gSdl` must be set before any other SDL call
 * here, and `closing_` carries a quit event from PollEvents to Iterate's result.
 */
#include "engine/platform/GameWindow.h"

#include <SDL2/SDL.h>
#include <GLES3/gl3.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/GpuContext.h"

namespace engine {

namespace {

// SDL is opened with the window, not with the program: it brings some thirty libraries (audio,
// desktop) that the off-screen and headless runs never use and that a launch would otherwise load.
#define TR_SDL_FUNCTIONS(X) \
  X(CreateWindow) \
  X(DestroyWindow) \
  X(GL_CreateContext) \
  X(GL_DeleteContext) \
  X(GL_GetCurrentContext) \
  X(GL_GetDrawableSize) \
  X(GL_MakeCurrent) \
  X(GL_SetAttribute) \
  X(GL_SetSwapInterval) \
  X(GL_SwapWindow) \
  X(GetDisplayUsableBounds) \
  X(GetError) \
  X(GetKeyName) \
  X(GetPerformanceCounter) \
  X(GetPerformanceFrequency) \
  X(GetWindowSize) \
  X(InitSubSystem) \
  X(PollEvent) \
  X(QuitSubSystem) \
  X(SetHint)

// The function list is expanded twice: here into one pointer per function, typed from SDL's own
// declaration, and in OpenSdl into its lookup. A new SDL call needs just one more entry in the
// list.
struct Sdl {
#define TR_SDL_POINTER(name) decltype(&SDL_##name) name = nullptr;
  TR_SDL_FUNCTIONS(TR_SDL_POINTER)
#undef TR_SDL_POINTER
};

// Null, with the reason, when the library or one of its functions is missing.
const Sdl* OpenSdl(std::string& error) {
  // Statics make the outcome last for the run: the load is tried once, and a later call returns
  // the same table or the same failure text.
  static Sdl sdl;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);  // kept for the run
    if (!library) {
      const char* why = dlerror();
      failure = why ? why : "libSDL2-2.0.so.0 cannot be loaded";
    }
#define TR_SDL_LOOKUP(name)                                                                        \
  if (library && failure.empty()) {                                                                \
    sdl.name = reinterpret_cast<decltype(&SDL_##name)>(dlsym(library, "SDL_" #name));              \
    if (!sdl.name) failure = "libSDL2-2.0.so.0 has no SDL_" #name;                                 \
  }
    // After a first failure the remaining lookups are skipped, so the message names the first
    // function that was missing.
    TR_SDL_FUNCTIONS(TR_SDL_LOOKUP)
#undef TR_SDL_LOOKUP
  }
  error = failure;
  return failure.empty() ? &sdl : nullptr;
}

const Sdl* gSdl = nullptr;  // set by the first window that opens

// A variable that is set but empty counts as not set.
bool HasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// SDL's key names without spaces: "Space", "S", "F1", "Left", "Return", "LeftShift".
std::string KeyName(SDL_Keycode key) {
  std::string out;
  for (const char* p = gSdl->GetKeyName(key); p && *p; ++p)
    if (*p != ' ') out += *p;
  return out;
}

SDL_Window* AsWindow(void* w) { return static_cast<SDL_Window*>(w); }

// "What (why): hint", appended bit by bit (g++ 12 warns falsely about long concatenations).
GameWindow::OpenResult Failure(const char* what, const char* why) {
  GameWindow::OpenResult r;
  r.error = what;
  if (why && *why) {
    r.error += " (";
    r.error += why;
    r.error += ")";
  }
  r.error += ": ";
  r.error += GameWindow::kNoDisplayHint;
  return r;
}

}  // namespace

GameWindow::~GameWindow() { Close(); }

GameWindow::OpenResult GameWindow::Open(const Options& options) {
  OpenResult result;
  // An open window is left as it is and reported as a success.
  if (window_) {
    result.ok = true;
    return result;
  }
  // An explicit SDL video driver (offscreen, kmsdrm, ...) needs no display server.
  if (!HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY") && !HasEnv("SDL_VIDEODRIVER")) {
    return Failure("No display found (neither DISPLAY nor WAYLAND_DISPLAY is set)", nullptr);
  }
  std::string why;
  gSdl = OpenSdl(why);
  if (!gSdl) return Failure("SDL2 could not be loaded", why.c_str());
  gSdl->SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // touches arrive once, as touches
  if (gSdl->InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return Failure("The display could not be opened", gSdl->GetError());
  }
  // Set as soon as the start succeeds, so that Close undoes it even when a later step of Open
  // fails.
  sdlStarted_ = true;
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  gSdl->GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  gSdl->GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  gSdl->GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  gSdl->GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  gSdl->GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // A tall window on a short desktop: shrink it to fit, keeping the portrait shape.
  int width = options.width > 0 ? options.width : 720, height = options.height > 0 ? options.height : 1280;
  SDL_Rect usable;
  if (gSdl->GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && height > usable.h) {
    // The width is worked out first, while `height` still has its old value. With 1000 usable
    // rows, 720 x 1280 becomes 562 x 1000 (562.5 cut down).
    width = width * usable.h / height;
    height = usable.h;
  }
  window_ = gSdl->CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    // The message is built before Close, whose own SDL calls could replace the error text.
    OpenResult failed = Failure("The window could not be created", gSdl->GetError());
    Close();
    return failed;
  }
  glContext_ = gSdl->GL_CreateContext(AsWindow(window_));
  if (!glContext_) {
    OpenResult failed = Failure("OpenGL ES 3.0 is not available", gSdl->GetError());
    Close();
    return failed;
  }
  gSdl->GL_SetSwapInterval(0);  // the loop paces itself
  contextId_ = GpuContext::NewId();
  GpuContext::MadeCurrent(contextId_);
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  Log::Info("Window open: OpenGL ES on {0}", renderer ? renderer : "an unknown renderer");
  // The drawable may have more pixels than the size asked for on a high-density display, so Screen
  // is set from what was really made.
  UpdateScreenSize();
  // Time steps are counted from here, so the first frame does not include the time spent on
  // opening.
  lastCounter_ = gSdl->GetPerformanceCounter();
  // Zero tells Pace to start its schedule at the first frame.
  nextFrameAt_ = 0.0;
  // Lets a window that was quit and closed be opened again.
  closing_ = false;
  result.ok = true;
  return result;
}

// Takes things down in the reverse order of Open. Each part is checked and cleared by itself, so
// this works after a half-finished Open and does nothing when called again.
void GameWindow::Close() {
  if (glContext_) {
    // Reported as released only while this is still the engine's current context; a newer one
    // stays valid.
    if (GpuContext::Generation() == contextId_) GpuContext::Released();
    gSdl->GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    glContext_ = nullptr;
  }
  if (window_) {
    gSdl->DestroyWindow(AsWindow(window_));
    window_ = nullptr;
  }
  if (sdlStarted_) {
    gSdl->QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlStarted_ = false;
  }
}

int GameWindow::PacingRate() { return Time::targetFrameRate > 0 ? Time::targetFrameRate : kDefaultRate; }

void GameWindow::UpdateScreenSize() {
  int w = 0, h = 0;
  gSdl->GL_GetDrawableSize(AsWindow(window_), &w, &h);
  // An empty drawable is ignored and the last size kept, so that sizes used as divisors elsewhere
  // do not become 0 from here.
  if (w > 0 && h > 0) Screen::SetSize(w, h);
}

void GameWindow::PollEvents() {
  int windowW = 1, windowH = 1;
  // Mouse positions come in window units, which can be coarser than pixels. With a 360 x 640
  // window on a 720 x 1280 drawable both factors are 2, and a click at (90, 160) lands at (180,
  // 1280 - 320) = (180, 960).
  gSdl->GetWindowSize(AsWindow(window_), &windowW, &windowH);
  // Window coordinates (origin top-left) to screen pixels (origin bottom-left).
  const float sx = windowW > 0 ? static_cast<float>(Screen::Width()) / windowW : 1.f;
  const float sy = windowH > 0 ? static_cast<float>(Screen::Height()) / windowH : 1.f;
  auto toScreenX = [&](float x) { return x * sx; };
  auto toScreenY = [&](float y) { return Screen::Height() - y * sy; };
  SDL_Event e;
  while (gSdl->PollEvent(&e)) {
    switch (e.type) {
      // Just noted here; the remaining events are still read, and Iterate acts on it afterwards.
      case SDL_QUIT: closing_ = true; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes from touches carry this id; they are dropped because the
        // finger cases already inject the pointer.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          Input::InjectPointerPress(toScreenX(e.button.x), toScreenY(e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          Input::InjectPointerRelease(toScreenX(e.button.x), toScreenY(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) Input::InjectPointerMove(toScreenX(e.motion.x), toScreenY(e.motion.y));
        break;
      case SDL_FINGERDOWN:
        // The first finger down becomes the pointer and others are ignored until it lifts. Finger
        // positions run from 0 to 1 over the window, so they are scaled by the Screen size
        // directly, with y flipped.
        if (pointerFinger_ < 0) {
          pointerFinger_ = e.tfinger.fingerId;
          Input::InjectPointerPress(e.tfinger.x * Screen::Width(), (1.f - e.tfinger.y) * Screen::Height());
        }
        break;
      case SDL_FINGERMOTION:
        if (e.tfinger.fingerId == pointerFinger_)
          Input::InjectPointerMove(e.tfinger.x * Screen::Width(), (1.f - e.tfinger.y) * Screen::Height());
        break;
      case SDL_FINGERUP:
        if (e.tfinger.fingerId == pointerFinger_) {
          pointerFinger_ = -1;
          Input::InjectPointerRelease(e.tfinger.x * Screen::Width(), (1.f - e.tfinger.y) * Screen::Height());
        }
        break;
      case SDL_KEYDOWN:
        // A held key is injected once, without its repeats.
        if (!e.key.repeat) Input::InjectKey(KeyName(e.key.keysym.sym));
        break;
      default: break;
    }
  }
}

// Keeps an even beat by adding one period to the due time instead of sleeping a fixed time. At 50
// frames per second the period is 20 ms: due at 100 and now at 105, the next is due at 120 and the
// wait is 15 ms. At 125 the delay exceeds a period, so the schedule restarts there and the wait is
// a full 20 ms.
void GameWindow::Pace() {
  const double frequency = static_cast<double>(gSdl->GetPerformanceFrequency());
  const double period = 1.0 / PacingRate();
  const double now = gSdl->GetPerformanceCounter() / frequency;
  // A frame that ran long starts the schedule afresh instead of rushing to catch up.
  if (nextFrameAt_ <= 0.0 || now - nextFrameAt_ > period) nextFrameAt_ = now;
  nextFrameAt_ += period;
  const double wait = nextFrameAt_ - now;
  if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

bool GameWindow::Iterate(Scene& scene) {
  if (!window_ || closing_) return false;
  // A call from inside a running frame returns here, so events are not polled and the scene is not
  // run twice over.
  if (iterating_) return true;
  iterating_ = true;
  GpuContext::MadeCurrent(contextId_);
  // Something else may have made another context current between frames; the switch is made just
  // when needed.
  if (gSdl->GL_GetCurrentContext() != glContext_) gSdl->GL_MakeCurrent(AsWindow(window_), glContext_);
  PollEvents();
  const uint64_t counter = gSdl->GetPerformanceCounter();
  const double frequency = static_cast<double>(gSdl->GetPerformanceFrequency());
  // The time since the last call's reading, so the scene's step includes the previous frame's
  // drawing and its sleep.
  const float dt = static_cast<float>((counter - lastCounter_) / frequency);
  lastCounter_ = counter;
  // A quit read in this very call skips the scene, the swap and the sleep, and the result below is
  // already false.
  if (!closing_) {
    scene.Frame(dt);
    gSdl->GL_SwapWindow(AsWindow(window_));
    Pace();
  }
  iterating_ = false;
  return !closing_;
}

}  // namespace engine

/*
 * Makes an OpenGL ES 3 context through EGL, moves it between threads and tears it down again.
 * Create fills in the display, the context and, where needed, a surface in that order, and a
 * failure on the way goes through Destroy, which copes with a half-built state. MakeCurrent and
 * ReleaseCurrent also report to GpuContext. The shared context sits in one process-wide holder
 * that PrepareShared may fill on a worker thread; Shared waits for that work before it reads the
 * result, then binds the context on its caller's thread.
 */
#include "engine/platform/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>
#include <future>
#include <memory>

#include "engine/render/GpuContext.h"

namespace engine {

namespace {

#ifndef __EMSCRIPTEN__
// Matches whole names in a space-separated list: "EGL_foo" is not found in "EGL_foo_bar". A null
// list, which eglQueryString returns on failure, has no extensions.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// eglGetError also resets the calling thread's error, so this must run straight after the failed
// call. In fail(EglError(...)) the argument is built before Destroy makes further EGL calls.
std::string EglError(const char* what) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
  return buf;
}
#endif

}  // namespace

OffscreenContext::~OffscreenContext() { Destroy(); }

void OffscreenContext::Destroy() {
  if (!display_) return;
  auto dpy = static_cast<EGLDisplay>(display_);
  if (context_) {
    // Asked before the unbinding below, after which no context is current and the comparison could
    // not hold.
    if (eglGetCurrentContext() == static_cast<EGLContext>(context_)) GpuContext::Released();
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(dpy, static_cast<EGLContext>(context_));
  }
  if (surface_) eglDestroySurface(dpy, static_cast<EGLSurface>(surface_));
  eglTerminate(dpy);
  display_ = context_ = surface_ = nullptr;
}

bool OffscreenContext::Create(std::string* error, bool makeCurrent) {
  Destroy();
#ifdef __EMSCRIPTEN__
  // The page's canvas is the browser build's only surface; its screenshots come from the browser.
  if (error) *error = "the browser build has no off-screen context";
  return false;
#else
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    Destroy();
    return false;
  };
  EGLDisplay dpy = EGL_NO_DISPLAY;
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  if (dpy == EGL_NO_DISPLAY) dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (dpy == EGL_NO_DISPLAY) return fail("no EGL display (is Mesa's libegl-mesa0 installed?)");
  // Stored before initialising: Destroy returns early without a display_, so a later failure would
  // skip eglTerminate.
  display_ = dpy;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) return fail(EglError("eglInitialize"));
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(EglError("eglBindAPI"));

  const bool surfaceless = HasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
  // A surface type mask of 0 asks for nothing, so configurations without pbuffer support also
  // qualify when no surface will be made.
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                     surfaceless ? 0 : EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (!eglChooseConfig(dpy, configAttributes, &config, 1, &configs) || configs < 1)
    return fail("no EGL configuration for OpenGL ES 3");
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttributes);
  if (ctx == EGL_NO_CONTEXT) return fail(EglError("eglCreateContext (OpenGL ES 3.0)"));
  context_ = ctx;
  id_ = GpuContext::NewId();
  if (!surfaceless) {
    const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    EGLSurface s = eglCreatePbufferSurface(dpy, config, pbuffer);
    if (s == EGL_NO_SURFACE) return fail(EglError("eglCreatePbufferSurface"));
    surface_ = s;
  }
  // With makeCurrent false the new context stays unbound, so another thread can take it: EGL lets
  // a context be current on only one thread at a time.
  if (makeCurrent && !MakeCurrent()) return fail(EglError("eglMakeCurrent"));
  return true;
#endif
}

bool OffscreenContext::MakeCurrent() {
  if (!context_) return false;
  auto dpy = static_cast<EGLDisplay>(display_);
  auto s = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
  // The bound API is the calling thread's own, and the context may have been made on another.
  if (eglGetCurrentContext() != static_cast<EGLContext>(context_) &&
      (!eglBindAPI(EGL_OPENGL_ES_API) || !eglMakeCurrent(dpy, s, s, static_cast<EGLContext>(context_))))
    return false;
  GpuContext::MadeCurrent(id_);
  return true;
}

void OffscreenContext::ReleaseCurrent() {
  if (!context_ || eglGetCurrentContext() != static_cast<EGLContext>(context_)) return;
  eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  GpuContext::Released();
}

std::string OffscreenContext::RendererName() const {
  if (!context_ || eglGetCurrentContext() != static_cast<EGLContext>(context_)) return "";
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r ? r : "";
}

namespace {
struct SharedContext {
  std::unique_ptr<OffscreenContext> context;
  std::string failure;
  std::future<void> preparing;  // a context being made on another thread

  void Make(bool makeCurrent) {
    auto c = std::make_unique<OffscreenContext>();
    // Only a complete context is stored. Otherwise failure ends up non-empty, which PrepareShared
    // and Shared take as tried already, so no second attempt is made.
    if (c->Create(&failure, makeCurrent))
      context = std::move(c);
    else if (failure.empty())
      failure = "off-screen context unavailable";
  }
};

SharedContext& TheShared() {
  static SharedContext shared;
  return shared;
}
}  // namespace

void OffscreenContext::PrepareShared(std::function<void()> then) {
#ifndef __EMSCRIPTEN__
  SharedContext& s = TheShared();
  if (s.preparing.valid() || s.context || !s.failure.empty()) return;  // the thread writes the last two
  // Made there and left current nowhere: the thread that draws makes it current.
  s.preparing = std::async(std::launch::async, [&s, then = std::move(then)] {
    s.Make(false);
    if (!s.context || !then || !s.context->MakeCurrent()) return;
    then();
    s.context->ReleaseCurrent();
  });
#else
  (void)then;
#endif
}

OffscreenContext* OffscreenContext::Shared(std::string* error) {
  SharedContext& s = TheShared();
  // get() waits for the worker, rethrows anything it threw and leaves the future invalid, so later
  // calls pass straight on. The wait also puts the worker's writes to context and failure before
  // the reads below.
  if (s.preparing.valid()) s.preparing.get();
  if (!s.context && s.failure.empty()) s.Make(true);
  if (!s.context) {
    if (error) *error = s.failure;
    return nullptr;
  }
  if (!s.context->MakeCurrent()) {
    if (error) *error = "off-screen context could not be made current";
    return nullptr;
  }
  return s.context.get();
}

}  // namespace engine

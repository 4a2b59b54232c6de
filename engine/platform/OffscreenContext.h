#pragma once
#include <functional>
#include <string>

namespace engine {

// An OpenGL ES 3 context with no window and no display server: EGL on Mesa's surfaceless
// platform (software rendering when there is no GPU). Screenshots, image tests and the render
// bench draw into a RenderTarget with it current.
class OffscreenContext {
 public:
  OffscreenContext() = default;
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Makes the context and, with `makeCurrent`, makes it current; false, with the reason in
  // `error`, when EGL cannot.
  bool Create(std::string* error = nullptr, bool makeCurrent = true);
  bool MakeCurrent();
  // Current on no thread again (until the next MakeCurrent).
  void ReleaseCurrent();
  bool Valid() const { return context_ != nullptr; }
  // The GL renderer's name ("llvmpipe ..."), for logs.
  std::string RendererName() const;

  // One context for the whole run, made on first use (null, with the reason, when impossible).
  static OffscreenContext* Shared(std::string* error = nullptr);
  // Starts making the shared context on a thread of its own: loading Mesa's driver is a good part
  // of a launch, and the content loads meanwhile. `then`, when given, runs there next with the
  // context current (to build shaders and targets ahead), which is released again afterwards.
  // Shared() waits for all of it and makes the context current on its caller's thread.
  static void PrepareShared(std::function<void()> then = {});

 private:
  void Destroy();
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;  // a 1 x 1 pbuffer where surfaceless contexts are not offered
  unsigned id_ = 0;          // GpuContext's
};

}  // namespace engine

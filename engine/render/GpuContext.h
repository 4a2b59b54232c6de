#pragma once
#include <atomic>
#include <cstdint>

namespace engine {

// Which GL context is current on the calling thread, if any: as in EGL, each thread has its own
// (the off-screen context is made, and its shaders built, on a loading thread, then drawn with on
// the main one). Every context gets an id of its own (never reused); meshes, textures and the
// renderer's GL objects upload themselves lazily and remember the id they uploaded into, so a
// name from another context, or from one that has gone, is neither used nor deleted. Assets
// thereby outlive windows and off-screen contexts, and headless runs without any context never
// touch GL.
class GpuContext {
 public:
  static bool Live() { return current_ != 0; }
  // The current context's id; 0 when none.
  static uint32_t Generation() { return current_; }
  // Whether GL names made in context `generation` may be used, or deleted, now.
  static bool Holds(uint32_t generation) { return current_ != 0 && generation == current_; }

  // For whoever owns contexts (the window, the off-screen context).
  static uint32_t NewId() { return ++lastId_; }
  static void MadeCurrent(uint32_t id) { current_ = id; }
  static void Released() { current_ = 0; }

 private:
  static inline thread_local uint32_t current_ = 0;
  static inline std::atomic<uint32_t> lastId_{0};  // a context may be made on a loading thread
};

}  // namespace engine

#include "engine/timing/RoutineFrames.h"

#include <new>

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KB are kept

// A kept frame holds the next one of its size. Plain data: it outlives every scene at exit.
struct FreeFrame {
  FreeFrame* next;
};
FreeFrame* gFree[kClasses] = {};

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* RoutineFrames::Take(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (!kPooled || c >= kClasses) return ::operator new(size);
  if (FreeFrame* f = gFree[c]) {
    gFree[c] = f->next;
    return f;
  }
  return ::operator new(c * kGrain);
}

void RoutineFrames::Give(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  const std::size_t c = ClassOf(size);
  if (!kPooled || c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = gFree[c];
  gFree[c] = f;
}

}  // namespace engine

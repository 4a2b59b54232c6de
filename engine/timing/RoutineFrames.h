#pragma once
#include <cstddef>

namespace engine {

// Where routines keep their coroutine frames: freed frames are kept by size and handed out again,
// so that starting a routine (a tile's spin, a flight) allocates nothing once a frame of its size
// has been used before. Main thread only, like the routines themselves. Frames larger than any
// routine needs come from the heap; sanitizer builds take every frame from the heap, so that a
// frame used after its end is still caught.
class RoutineFrames {
 public:
  static void* Take(std::size_t size);
  static void Give(void* frame, std::size_t size) noexcept;
};

}  // namespace engine

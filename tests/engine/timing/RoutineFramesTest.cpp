#include "engine/timing/RoutineFrames.h"

#include <gtest/gtest.h>

namespace {

using engine::RoutineFrames;

// A frame given back is handed out again for a routine of the same size class, so that starting
// routines allocates nothing after the first ones; other sizes and very large frames go their own
// way.
TEST(RoutineFramesTest, AFrameGivenBackIsHandedOutAgainForItsSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "sanitizer builds take every frame from the heap";
#endif
  void* a = RoutineFrames::Take(200);
  RoutineFrames::Give(a, 200);
  EXPECT_EQ(RoutineFrames::Take(250), a);  // the same class (193 to 256 bytes)
  void* b = RoutineFrames::Take(200);
  EXPECT_NE(b, a);
  void* big = RoutineFrames::Take(100000);
  RoutineFrames::Give(big, 100000);
  RoutineFrames::Give(b, 200);
  RoutineFrames::Give(a, 250);
  EXPECT_EQ(RoutineFrames::Take(200), a);  // the last given back first
  EXPECT_EQ(RoutineFrames::Take(200), b);
  RoutineFrames::Give(a, 200);
  RoutineFrames::Give(b, 200);
}

}  // namespace

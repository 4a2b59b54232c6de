#pragma once
#include <string>

#include "engine/render/Image.h"

namespace testing_support {

// Compares pictures the way rendering tests need: never byte for byte. A pixel differs when any
// channel is off by more than `tolerance` (0..255); the pictures match while at most
// `maxDifferingFraction` of the pixels differ. On a mismatch the actual picture and a difference
// picture (differing pixels red, the rest a faint copy of the expected one) are written as
// `<stem>.actual.png` and `<stem>.diff.png` in the test output directory ($TR_TEST_OUTPUT, else
// the system's temporary directory), and `message` names them.
class ImageCompare {
 public:
  struct Result {
    bool match = false;
    double differingFraction = 1.0;
    int largestDifference = 255;
    std::string message;
  };

  static Result Compare(const engine::Image& expected, const engine::Image& actual, int tolerance,
                        double maxDifferingFraction, const std::string& stem);
  static std::string OutputDirectory();
};

}  // namespace testing_support

/*
 * Measures how far apart two pictures are, pixel by pixel, and words the verdict for a test's
 * message. Sizes are checked first; then one pass counts the differing pixels and paints the
 * difference picture alongside. Pictures are written only on a mismatch, though every comparison
 * creates the output directory.
 */
#include "support/ImageCompare.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace testing_support {

std::string ImageCompare::OutputDirectory() {
  const char* env = std::getenv("TR_TEST_OUTPUT");
  std::filesystem::path dir = env && *env ? std::filesystem::path(env)
                                          : std::filesystem::temp_directory_path() / "tilerescue-test-output";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

ImageCompare::Result ImageCompare::Compare(const engine::Image& expected, const engine::Image& actual, int tolerance,
                                           double maxDifferingFraction, const std::string& stem) {
  Result r;
  std::ostringstream msg;
  const std::string dir = OutputDirectory();
  const std::string actualFile = dir + "/" + stem + ".actual.png";
  const std::string diffFile = dir + "/" + stem + ".diff.png";
  // Must precede the loop, which reads both pictures within the expected one's bounds. The result
  // keeps its defaults here: no match, fraction 1.0.
  if (expected.Empty() || expected.Width() != actual.Width() || expected.Height() != actual.Height()) {
    actual.SavePng(actualFile);
    msg << "size " << actual.Width() << "x" << actual.Height() << " where " << expected.Width() << "x"
        << expected.Height() << " was expected; actual written to " << actualFile;
    r.message = msg.str();
    return r;
  }
  engine::Image diff(expected.Width(), expected.Height());
  long differing = 0;
  // The default of 255 would hide every smaller value from the max below.
  r.largestDifference = 0;
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x) {
      const uint8_t* e = expected.At(x, y);
      const uint8_t* a = actual.At(x, y);
      int worst = 0;
      // The worst channel decides, alpha included: with tolerance 6, a gap of 6 passes and 7
      // counts.
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int{e[c]} - int{a[c]}));
      r.largestDifference = std::max(r.largestDifference, worst);
      uint8_t* d = diff.At(x, y);
      if (worst > tolerance) {
        ++differing;
        d[0] = 255;
        d[1] = d[2] = 0;
      } else {
        // A quarter of the mean colour, so white (765 / 12) becomes 63 and red stands out.
        const auto faint = static_cast<uint8_t>((int{e[0]} + e[1] + e[2]) / 12);
        d[0] = d[1] = d[2] = faint;
      }
      d[3] = 255;
    }
  const double total = static_cast<double>(expected.Width()) * expected.Height();
  r.differingFraction = total > 0 ? differing / total : 0.0;
  // With 360x640 pixels and 0.004 allowed, 921 differing pixels match and 922 do not.
  r.match = r.differingFraction <= maxDifferingFraction;
  msg << differing << " pixels (" << r.differingFraction * 100.0 << "%) differ by more than " << tolerance
      << " (largest difference " << r.largestDifference << "; at most " << maxDifferingFraction * 100.0
      << "% may)";
  if (!r.match) {
    actual.SavePng(actualFile);
    diff.SavePng(diffFile);
    msg << "; actual written to " << actualFile << ", difference to " << diffFile;
  }
  r.message = msg.str();
  return r;
}

}  // namespace testing_support

/*
 * Holds the search-based number writer and reader to the results of their counterparts, on chosen
 * edge cases and, for the writer, on random bit patterns. The two writers must give the same text,
 * the two readers the same verdict and value, and a written float must read back to the same bits.
 * The random generators have fixed seeds, so a failing value turns up again on the next run.
 */
#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using engine::NumberText;

// Any 32-bit pattern becomes a float, infinities and NaNs included, so callers skip those they
// cannot use; memcpy avoids the undefined behaviour of reading through a cast pointer.
float FloatFromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
double DoubleFromBits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// The browser build writes numbers with printf and strtod: the text must be the one the native
// build writes, so that logs and saved text read the same on both.
TEST(NumberTextTest, PrintfSearchWritesWhatToCharsWrites) {
  const float floats[] = {0.f, -0.f, 1.f, -1.f, 0.5f, 0.1f, 100.f, 1e20f, 1e-4f, 1e-5f, 123456.f, 1234567.f,
                          3.4028235e38f, 1.1754944e-38f, 1e-45f, 16777216.f, 0.3f, 2.5e-7f, 0.001f,
                          // whole numbers, written as integers below 100000
                          7.f, -42.f, 10000.f, 90000.f, 99999.f, -99999.f, 100000.f, -100000.f, 99999.5f,
                          -0.5f, 120000.f};
  for (float v : floats) EXPECT_EQ(NumberText::ShortestBySearch(v), NumberText::Shortest(v)) << v;
  const double doubles[] = {0.0, 0.1, 1.0 / 3.0, 1e21, 1e22, 123456789012345680.0, 5e-324, 1.7976931348623157e308,
                            0.0001, 100.0, 2.5, -0.0, 99999.0, -99999.0, 100000.0, 99999.99, 1e6};
  for (double v : doubles) EXPECT_EQ(NumberText::ShortestBySearch(v), NumberText::Shortest(v)) << v;

  // Random bits spread the values over the whole range of exponents, where evenly spread numbers
  // would crowd near its top.
  std::mt19937_64 bits(17);
  for (int i = 0; i < 20000; ++i) {
    const float f = FloatFromBits(static_cast<uint32_t>(bits()));
    const double d = DoubleFromBits(bits());
    if (std::isfinite(f)) {
      ASSERT_EQ(NumberText::ShortestBySearch(f), NumberText::Shortest(f)) << f;
    }
    if (std::isfinite(d)) {
      ASSERT_EQ(NumberText::ShortestBySearch(d), NumberText::Shortest(d)) << d;
    }
  }
}

TEST(NumberTextTest, StrtodReadsOnlyWhatFromCharsReads) {
  const char* texts[] = {"0", "-0", "1.5", "-2.25e3", ".5", "5.", "1e5", "1E-5", "inf", "-inf", "nan", "infinity",
                         "", "-", "+1", " 1", "1 ", "0x10", "-0x1p3", "1e", "1e+", "abc", "1.5x", "--1",
                         "1e400", "-1e400", "1e-400", "1e-310", "1e39", "1e-45", "3.4028235e38"};
  for (const char* t : texts) {
    // Each pair starts at the same 7, so after a refused text the values still match if neither
    // reader wrote anything, and differ if one alone stored another number.
    float a = 7.f, b = 7.f;
    double c = 7.0, d = 7.0;
    EXPECT_EQ(NumberText::ParseBySearch(t, a), NumberText::Parse(t, b)) << '"' << t << '"';
    EXPECT_EQ(NumberText::ParseBySearch(t, c), NumberText::Parse(t, d)) << '"' << t << '"';
    // NaN does not equal itself, so for such text only the verdicts above are compared.
    if (!std::isnan(a)) {
      EXPECT_EQ(a, b) << t;
      EXPECT_EQ(c, d) << t;
    }
  }
}

TEST(NumberTextTest, ReadsBackWhatItWrites) {
  std::mt19937 bits(3);
  for (int i = 0; i < 5000; ++i) {
    const float f = FloatFromBits(bits());
    if (!std::isfinite(f)) continue;
    float back = 0;
    ASSERT_TRUE(NumberText::ParseBySearch(NumberText::ShortestBySearch(f), back)) << f;
    // Comparing bytes tells -0 from 0, which == would accept as equal.
    ASSERT_EQ(std::memcmp(&back, &f, sizeof f), 0) << f;
  }
}

TEST(NumberTextTest, NonFiniteValues) {
  EXPECT_EQ(NumberText::ShortestBySearch(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(NumberText::ShortestBySearch(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(NumberText::ShortestBySearch(std::numeric_limits<double>::quiet_NaN()), "nan");
}

}  // namespace

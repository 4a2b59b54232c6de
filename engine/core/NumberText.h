#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Numbers to and from text, in the C locale and the shortest form that reads back exactly
// ("0.5", "1", "1e+20"). The standard library does this (std::to_chars / std::from_chars) where
// it can; the browser build's library has them for integers only, so there the same results come
// from printf and strtod, which the *BySearch functions below do on every build (tests compare
// the two).
class NumberText {
 public:
  // The whole text must be the number: no spaces, no leading '+', no hexadecimal; "inf" and "nan"
  // are read as from_chars reads them. False (and `out` unchanged) otherwise or when out of range.
  static bool Parse(std::string_view text, float& out);
  static bool Parse(std::string_view text, double& out);
  // Shortest round-trip text of a finite value; "inf", "-inf" or "nan" otherwise.
  static std::string Shortest(float v);
  static std::string Shortest(double v);
  // The same text written into `out`, which has room for any value; returns its length. Allocates
  // nothing (a log line's numbers).
  static constexpr size_t kMaxShortest = 32;
  static size_t WriteShortest(float v, char (&out)[kMaxShortest]);
  static size_t WriteShortest(double v, char (&out)[kMaxShortest]);

  static bool ParseBySearch(std::string_view text, float& out);
  static bool ParseBySearch(std::string_view text, double& out);
  static std::string ShortestBySearch(float v);
  static std::string ShortestBySearch(double v);
};

}  // namespace engine

#include "engine/core/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace engine {

namespace {

// from_chars' grammar, checked up front: strtod also takes spaces, a '+' and hexadecimal.
bool PlainDecimal(std::string_view t) {
  if (t.empty()) return false;
  if (t.front() == '-') t.remove_prefix(1);
  if (t.empty()) return false;
  const char c = t.front();
  if (!(c == '.' || (c >= '0' && c <= '9') || c == 'i' || c == 'I' || c == 'n' || c == 'N')) return false;
  return !(t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'));
}

template <class T>
bool ParseWithStrtod(std::string_view text, T& out) {
  if (!PlainDecimal(text) || text.size() > 4096) return false;
  const std::string copy(text);  // strtod needs the terminating zero
  char* end = nullptr;
  errno = 0;
  T v;
  if constexpr (std::is_same_v<T, float>)
    v = std::strtof(copy.c_str(), &end);
  else
    v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  // Overflow, or underflow to zero; a subnormal result is representable (strtod still says ERANGE).
  if (errno == ERANGE && (v == 0 || std::isinf(v))) return false;
  out = v;
  return true;
}

template <class T>
std::string NonFinite(T v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  return v > 0 ? "inf" : "-inf";
}

template <class T>
bool ReadsBack(const char* text, T v) {
  T back;
  return ParseWithStrtod(text, back) && back == v;
}

// The fewest significant digits that read back exactly, then whichever of the plain and the
// exponent form is shorter (the plain one on a tie), as to_chars chooses.
template <class T>
std::string ShortestWithPrintf(T v) {
  if (!std::isfinite(v)) return NonFinite(v);
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  constexpr int maxDigits = std::numeric_limits<T>::max_digits10;
  char sci[64];
  int digits = 1;
  for (; digits < maxDigits; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(v));
    if (ReadsBack(sci, v)) break;
  }
  std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(v));
  // "-d.ddde+XX": the digits and the exponent make the plain form.
  const std::string scientific = sci;
  const size_t e = scientific.find('e');
  if (e == std::string::npos) return scientific;
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  std::string mantissa;
  for (size_t i = 0; i < e; ++i)
    if (scientific[i] >= '0' && scientific[i] <= '9') mantissa += scientific[i];
  std::string plain = v < 0 ? "-" : "";
  const int count = static_cast<int>(mantissa.size());
  if (exponent >= count - 1) {
    // A whole number is written with its exact digits, as to_chars does.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(v));
    plain = whole;
  } else if (exponent >= 0) {
    plain += mantissa.substr(0, static_cast<size_t>(exponent + 1)) + "." + mantissa.substr(static_cast<size_t>(exponent + 1));
  } else {
    plain += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  }
  return plain.size() <= scientific.size() ? plain : scientific;
}

}  // namespace

bool NumberText::ParseBySearch(std::string_view text, float& out) { return ParseWithStrtod(text, out); }
bool NumberText::ParseBySearch(std::string_view text, double& out) { return ParseWithStrtod(text, out); }
std::string NumberText::ShortestBySearch(float v) { return ShortestWithPrintf(v); }
std::string NumberText::ShortestBySearch(double v) { return ShortestWithPrintf(v); }

#if defined(__cpp_lib_to_chars)

namespace {
template <class T>
bool ParseWithFromChars(std::string_view text, T& out) {
  T v;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return false;
  out = v;
  return true;
}
// A whole number below 100000 in size reads back from its plain digits, which are never longer
// than the exponent form ("10000" against "1e+04"): to_chars writes them, and so does the integer
// writer, at a fraction of the cost (the game logs counters and steps held in floats). -0 is left
// to to_chars for its sign.
template <class T>
size_t ShortestWithToChars(T v, char (&out)[NumberText::kMaxShortest]) {
  if (v > T(-100000) && v < T(100000) && v != T(0)) {
    const int whole = static_cast<int>(v);
    if (static_cast<T>(whole) == v) return static_cast<size_t>(std::to_chars(out, out + sizeof out, whole).ptr - out);
  }
  return static_cast<size_t>(std::to_chars(out, out + sizeof out, v).ptr - out);
}
template <class T>
std::string ShortestText(T v) {
  char out[NumberText::kMaxShortest];
  return std::string(out, ShortestWithToChars(v, out));
}
}  // namespace

bool NumberText::Parse(std::string_view text, float& out) { return ParseWithFromChars(text, out); }
bool NumberText::Parse(std::string_view text, double& out) { return ParseWithFromChars(text, out); }
std::string NumberText::Shortest(float v) { return ShortestText(v); }
std::string NumberText::Shortest(double v) { return ShortestText(v); }
size_t NumberText::WriteShortest(float v, char (&out)[kMaxShortest]) { return ShortestWithToChars(v, out); }
size_t NumberText::WriteShortest(double v, char (&out)[kMaxShortest]) { return ShortestWithToChars(v, out); }

#else

bool NumberText::Parse(std::string_view text, float& out) { return ParseBySearch(text, out); }
bool NumberText::Parse(std::string_view text, double& out) { return ParseBySearch(text, out); }
std::string NumberText::Shortest(float v) { return ShortestBySearch(v); }
std::string NumberText::Shortest(double v) { return ShortestBySearch(v); }

namespace {
template <class T>
size_t CopyShortest(T v, char (&out)[NumberText::kMaxShortest]) {
  const std::string text = NumberText::ShortestBySearch(v);
  const size_t n = std::min(text.size(), sizeof out);
  std::memcpy(out, text.data(), n);
  return n;
}
}  // namespace

size_t NumberText::WriteShortest(float v, char (&out)[kMaxShortest]) { return CopyShortest(v, out); }
size_t NumberText::WriteShortest(double v, char (&out)[kMaxShortest]) { return CopyShortest(v, out); }

#endif

}  // namespace engine

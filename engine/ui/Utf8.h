#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 helpers for label text.
class Utf8 {
 public:
  static constexpr uint32_t kReplacement = 0xFFFD;
  // Decodes the code point at `pos` and moves `pos` past it. A malformed sequence yields U+FFFD
  // and consumes one byte, so that decoding always makes progress.
  static uint32_t Next(std::string_view text, size_t& pos);
  static void Append(std::string& out, uint32_t codepoint);
};

}  // namespace engine

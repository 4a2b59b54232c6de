#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// A run of a rich text: a byte range of the source shown in one style, an inline sprite or a
// line break.
struct RichTextSpan {
  enum class Kind : uint8_t { Text, Sprite, LineBreak };
  Kind kind = Kind::Text;
  uint32_t begin = 0, end = 0;  // Text: bytes of the source
  bool hasColor = false;        // false: the label's own colour
  Color color;
  float size = 0;               // font size in UI units
  int sprite = -1;              // Sprite: index into the label's sprite list
};

// The markup labels understand:
//   <color=#RRGGBB> <color=#RRGGBBAA> ... </color>   colour (quotes around the value allowed)
//   <size=N%> <size=N> ... </size>                    size relative to the label's, or absolute
//   <sprite index=N> (or <sprite=N>)                  the label's N-th sprite, inline
//   <br>                                              a line break
// Tag names are case-insensitive. Closing tags restore the style before the matching opening tag;
// a closing tag with nothing open does nothing. Anything else in angle brackets, including a known
// tag with a value it cannot read, stays as text.
class RichText {
 public:
  static void Parse(std::string_view source, float baseSize, std::vector<RichTextSpan>& out);
  // The text without its markup (sprites and line breaks dropped), for logs and tests.
  static std::string PlainText(std::string_view source);
};

}  // namespace engine

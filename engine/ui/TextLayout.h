#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiAlignment.h"
#include "engine/ui/UiBounds.h"

namespace engine {

class Font;
class Sprite;

// Lays rich text out in a rectangle: glyph pen positions on their baselines and inline sprite
// boxes, in the rectangle's units. Lines break at '\n' and <br>, and, with wrapping on, at spaces
// before a word that would run past the right edge (a word longer than a line breaks where it
// must). Text may run out of the rectangle; nothing is cut.
class TextLayout {
 public:
  struct Item {
    bool isSprite = false;
    uint32_t codepoint = 0;  // glyphs
    int sprite = -1;         // sprites: index into the label's list
    float x = 0, y = 0;      // glyphs: pen on the baseline; sprites: lower-left corner
    float width = 0, height = 0;  // sprites
    float size = 0;          // font size
    bool hasColor = false;   // false: the label's colour
    Color color;
  };
  struct Settings {
    const Font* font = nullptr;  // none: the default font
    float fontSize = 36.f;
    UiAlignment alignment = UiAlignment::TopLeft;
    bool wrap = true;
    float lineSpacing = 1.f;  // a factor on the font's line height
    const std::vector<Sprite*>* sprites = nullptr;
  };

  void Build(std::string_view text, const UiBounds& rect, const Settings& settings);

  const std::vector<Item>& Items() const { return items_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // The size the text takes: its widest line and the height of all its lines.
  float Width() const { return width_; }
  float Height() const { return height_; }

 private:
  struct Atom {
    enum class Kind : uint8_t { Glyph, Space, Sprite, Break } kind;
    uint32_t codepoint;
    int sprite;
    float advance;
    float size;
    float spriteWidth, spriteHeight;
    bool hasColor;
    Color color;
  };
  struct Line {
    size_t begin, end;  // atoms
    float width;
    float ascent, descent, height;
  };
  std::vector<RichTextSpan> spans_;
  std::vector<Atom> atoms_;
  std::vector<Line> lines_;
  std::vector<Item> items_;
  float width_ = 0, height_ = 0;
};

}  // namespace engine

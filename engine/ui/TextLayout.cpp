/*
 * Turns marked-up text into positioned glyphs and sprites in three passes: parsed spans become
 * atoms that carry their advances, atoms are grouped into lines by index range, and lines are
 * stacked downwards from an aligned top edge to emit items. Each Build replaces the result of the
 * one before.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Utf8.h"

namespace engine {

void TextLayout::Build(std::string_view text, const UiBounds& rect, const Settings& s) {
  items_.clear();
  lines_.clear();
  atoms_.clear();
  width_ = height_ = 0;
  const Font* font = s.font ? s.font : Font::Default();
  // Without a font or a positive size the result stays empty, with no lines at all; empty text
  // with a usable font still makes one line.
  if (!font || !std::isfinite(s.fontSize) || s.fontSize <= 0.f) return;
  const float lineSpacing = std::isfinite(s.lineSpacing) ? s.lineSpacing : 1.f;

  RichText::Parse(text, s.fontSize, spans_);
  for (const RichTextSpan& span : spans_) {
    Atom a{};
    a.size = span.size;
    a.hasColor = span.hasColor;
    a.color = span.color;
    if (span.kind == RichTextSpan::Kind::LineBreak) {
      a.kind = Atom::Kind::Break;
      atoms_.push_back(a);
      continue;
    }
    if (span.kind == RichTextSpan::Kind::Sprite) {
      const Sprite* sp = s.sprites && span.sprite >= 0 && static_cast<size_t>(span.sprite) < s.sprites->size()
                             ? (*s.sprites)[static_cast<size_t>(span.sprite)]
                             : nullptr;
      if (!sp) continue;  // a sprite the label does not have shows nothing
      a.kind = Atom::Kind::Sprite;
      a.sprite = span.sprite;
      // A sprite spans the font's full height at this size: ascent 30 and descent -8 give 38, so a
      // 64 by 32 sprite becomes 76 by 38.
      a.spriteHeight = font->Ascent(a.size) - font->Descent(a.size);
      float aspect = sp->rectSize.y > 0.f ? sp->rectSize.x / sp->rectSize.y : 1.f;
      a.spriteWidth = a.spriteHeight * (std::isfinite(aspect) && aspect > 0.f ? aspect : 1.f);
      a.advance = a.spriteWidth;
      atoms_.push_back(a);
      continue;
    }
    std::string_view part = text.substr(span.begin, span.end - span.begin);
    size_t pos = 0;
    // Starts afresh in each span and after a break, so no kerning is applied across a style
    // change.
    uint32_t prev = 0;
    while (pos < part.size()) {
      uint32_t cp = Utf8::Next(part, pos);
      // Dropped so that "\r\n" makes a single break.
      if (cp == '\r') continue;
      if (cp == '\n') {
        a.kind = Atom::Kind::Break;
        atoms_.push_back(a);
        prev = 0;
        continue;
      }
      if (cp == '\t') cp = ' ';
      if (cp < 0x20) continue;
      a.kind = cp == ' ' ? Atom::Kind::Space : Atom::Kind::Glyph;
      a.codepoint = cp;
      a.advance = font->Advance(cp, a.size) + (prev ? font->Kerning(prev, cp, a.size) : 0.f);
      atoms_.push_back(a);
      prev = cp;
    }
  }

  // Lines.
  const float maxWidth = rect.Width();
  // A zero or negative width would break before almost every glyph, so it turns wrapping off.
  const bool wrap = s.wrap && maxWidth > 0.f;
  auto finish = [&](size_t begin, size_t end) {
    Line l{begin, end, 0, 0, 0, 0};
    float w = 0, visible = 0;
    float maxSize = 0;
    for (size_t i = begin; i < end; ++i) {
      const Atom& a = atoms_[i];
      w += a.advance;
      if (a.kind != Atom::Kind::Space) visible = w;  // trailing spaces do not count
      maxSize = std::max(maxSize, a.size);
    }
    // An empty line, as between two breaks, has no atom to take a size from; the label's size
    // gives it height.
    if (maxSize <= 0.f) maxSize = s.fontSize;
    l.width = visible;
    l.ascent = font->Ascent(maxSize);
    l.descent = font->Descent(maxSize);
    l.height = font->LineHeight(maxSize) * lineSpacing;
    lines_.push_back(l);
  };
  size_t lineStart = 0;
  float lineWidth = 0;
  size_t lastSpace = SIZE_MAX;  // a break after this atom is allowed
  for (size_t i = 0; i < atoms_.size(); ++i) {
    const Atom& a = atoms_[i];
    if (a.kind == Atom::Kind::Break) {
      finish(lineStart, i);
      lineStart = i + 1;
      lineWidth = 0;
      lastSpace = SIZE_MAX;
      continue;
    }
    // Spaces may hang over the edge, and the first atom of a line never wraps, so one wider than
    // the line is still placed. At width 50 with 10 per atom, "aaa bbb" overflows at the second b
    // and breaks after the space, taking the first b down to the new line.
    if (wrap && a.kind != Atom::Kind::Space && i > lineStart && lineWidth + a.advance > maxWidth) {
      size_t breakAt = lastSpace != SIZE_MAX ? lastSpace + 1 : i;
      finish(lineStart, breakAt);
      lineStart = breakAt;
      // The spaces at the head of the new line go.
      while (lineStart < i && atoms_[lineStart].kind == Atom::Kind::Space) ++lineStart;
      lineWidth = 0;
      for (size_t j = lineStart; j < i; ++j) lineWidth += atoms_[j].advance;
      // The old space belongs to the finished line; if kept, it could make the next overflow close
      // an empty line.
      lastSpace = SIZE_MAX;
    }
    if (a.kind == Atom::Kind::Space) lastSpace = i;
    lineWidth += a.advance;
  }
  finish(lineStart, atoms_.size());

  // Placement.
  for (const Line& l : lines_) {
    width_ = std::max(width_, l.width);
    height_ += l.height;
  }
  Vector2 align = AlignmentFraction(s.alignment);
  // Text 40 tall centred in 0 to 100 starts at 100 - 60 * 0.5 = 70. For taller text the free
  // height is negative and it sticks out evenly: 140 starts at 120.
  float top = rect.yMax - (rect.Height() - height_) * (1.f - align.y);
  for (const Line& l : lines_) {
    float baseline = top - l.ascent;
    float x = rect.xMin + (rect.Width() - l.width) * align.x;
    for (size_t i = l.begin; i < l.end; ++i) {
      const Atom& a = atoms_[i];
      if (a.kind == Atom::Kind::Glyph || a.kind == Atom::Kind::Sprite) {
        Item it;
        it.isSprite = a.kind == Atom::Kind::Sprite;
        it.codepoint = a.codepoint;
        it.sprite = a.sprite;
        it.size = a.size;
        it.hasColor = a.hasColor;
        it.color = a.color;
        it.x = x;
        it.y = it.isSprite ? baseline + font->Descent(a.size) : baseline;
        it.width = a.spriteWidth;
        it.height = a.spriteHeight;
        items_.push_back(it);
      }
      // Spaces emit no item but still move the pen.
      x += a.advance;
    }
    top -= l.height;
  }
}

}  // namespace engine

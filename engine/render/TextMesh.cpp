/*
 * Measures and places the glyphs of multi-line text around an anchor, and keeps a process-wide
 * list of active texts for collection by scene. Layout takes the block size first, then walks the
 * lines from the top down. Both split at '\n' in the same way, so line count and height agree. The
 * list holds plain pointers, which deactivation and destruction remove.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>

#include "engine/render/Font.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {
std::vector<TextMesh*>& ActiveTexts() {
  static std::vector<TextMesh*> list;
  return list;
}
}  // namespace

void TextMesh::Describe(ClassBuilder<TextMesh>& b) {
  b.Name("TextMesh")
      .Field("text", &TextMesh::text)
      .Field("font", &TextMesh::font)
      .Field("size", &TextMesh::size)
      .Field("color", &TextMesh::color)
      .Field("alignment", &TextMesh::alignment)
      .Field("anchor", &TextMesh::anchor)
      .Field("sortingOrder", &TextMesh::sortingOrder);
}

const Font& TextMesh::UsedFont() const { return font ? *font : *Font::Default(); }

Vector2 TextMesh::BlockSize() const {
  const Font& f = UsedFont();
  float widest = 0.f;
  int lines = 1;
  size_t start = 0;
  // Runs one past the last character so that the final line is measured too. Empty text counts as
  // one line, and "ab\n" as two.
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\n') {
      widest = std::max(widest, f.MeasureWidth(std::string_view(text).substr(start, i - start), size));
      if (i < text.size()) ++lines;
      start = i + 1;
    }
  // Line height counts only between baselines. Three lines with line height 1.2, ascent 0.8 and
  // descent -0.2 make 2.4 + 1.0 = 3.4.
  return {widest, f.LineHeight(size) * (lines - 1) + f.Ascent(size) - f.Descent(size)};
}

void TextMesh::Layout(std::vector<PlacedGlyph>& out) const {
  out.clear();
  const Font& f = UsedFont();
  const Vector2 block = BlockSize();
  const float left = -anchor.x * block.x;
  // The first baseline lies one ascent below the block's top. With height 3.4, anchor.y 0.5 and
  // ascent 0.8 it is at 1.7 - 0.8 = 0.9.
  float baseline = (1.f - anchor.y) * block.y - f.Ascent(size);
  size_t start = 0;
  const std::string_view all(text);
  // `<=` lets an empty last line through; the loop ends once start passes the text's size.
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view line = all.substr(start, end - start);
    const float width = f.MeasureWidth(line, size);
    float pen = left;
    // In a block 10 wide, a line of width 6 starts 2 in when centred and 4 in when right-aligned.
    if (alignment == Alignment::Center) pen += (block.x - width) * 0.5f;
    if (alignment == Alignment::Right) pen += block.x - width;
    // Zero means no glyph before this one, so kerning never reaches across a line break.
    uint32_t previous = 0;
    for (size_t i = 0; i < line.size();) {
      const uint32_t c = Utf8::Next(line, i);
      if (previous) pen += f.Kerning(previous, c, size);
      Font::GlyphQuad q;
      if (f.GetGlyphQuad(c, size, q))
        out.push_back({pen + q.x0, baseline + q.y0, pen + q.x1, baseline + q.y1, q.u0, q.v0, q.u1, q.v1});
      // The pen moves even when the glyph has no quad to draw.
      pen += f.Advance(c, size);
      previous = c;
    }
    baseline -= f.LineHeight(size);
    start = end + 1;
  }
}

void TextMesh::CollectActive(const Scene* scene, std::vector<TextMesh*>& out) {
  for (TextMesh* t : ActiveTexts())
    if (t->GetScene() == scene && t->IsActiveAndEnabled() && !t->IsDestroyed()) out.push_back(t);
}

void TextMesh::OnActivated() {
  auto& list = ActiveTexts();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void TextMesh::OnDeactivated() { std::erase(ActiveTexts(), this); }

TextMesh::~TextMesh() { std::erase(ActiveTexts(), this); }

}  // namespace engine

/*
 * Lays out a label's marked-up text and sends it to the draw list as runs of glyphs broken by
 * inline sprites. Measuring and drawing share one cached layout, which LayoutFor rebuilds only
 * when an input it compares has changed. Items come in the element's own units and are mapped one
 * by one; the label's colour and tint are applied while drawing, so changing them causes no new
 * layout.
 */
#include "engine/ui/UiLabel.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiRect.h"

namespace engine {

const TextLayout& UiLabel::LayoutFor(const UiBounds& rect) {
  bool same = laidOut_ && laidText_ == text && laidFont_ == font && laidSize_ == fontSize &&
              laidSpacing_ == lineSpacing && laidAlignment_ == alignment && laidWrap_ == wrap && laidRect_ == rect &&
              laidSprites_ == sprites.size();
  if (!same) {
    TextLayout::Settings s;
    s.font = font;
    s.fontSize = fontSize;
    s.alignment = alignment;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    s.sprites = &sprites;
    layout_.Build(text, rect, s);
    laidOut_ = true;
    laidText_ = text;  // assign reuses the buffer
    laidFont_ = font;
    laidSize_ = fontSize;
    laidSpacing_ = lineSpacing;
    laidAlignment_ = alignment;
    laidWrap_ = wrap;
    laidRect_ = rect;
    laidSprites_ = sprites.size();
  }
  return layout_;
}

const TextLayout& UiLabel::Layout() {
  const UiRect* r = Owner().GetComponent<UiRect>();
  // An element without a UiRect is laid out in a default rectangle.
  return LayoutFor(r ? r->Rect() : UiBounds{});
}

float UiLabel::PreferredWidth() { return Layout().Width(); }
float UiLabel::PreferredHeight() { return Layout().Height(); }

void UiLabel::AppendTo(UiDrawList& list, const UiSpace& space, const UiBounds& rect, const UiDrawState& state) {
  if (text.empty()) return;
  Color base = color * state.tint;
  if (!(base.a > 0.f)) return;
  const TextLayout& layout = LayoutFor(rect);
  // A mirrored space has a negative scale, but a font size must be positive: 36 at a scale of -0.5
  // gives 18.
  const float sizeScale = std::fabs(space.scale.y);
  if (!(sizeScale > 0.f)) return;
  const Font* f = font ? font : Font::Default();

  bool open = false;
  float runSize = 0;
  Color runColor;
  for (const TextLayout::Item& it : layout.Items()) {
    // Markup colour replaces the label's own but still takes the tint, and base.a already holds
    // label and tint alpha: markup alpha 0.5 under a base alpha of 0.5 draws at 0.25.
    Color c = it.hasColor ? Color(it.color.r * state.tint.r, it.color.g * state.tint.g, it.color.b * state.tint.b,
                                  it.color.a * base.a)
                          : base;
    if (it.isSprite) {
      const Sprite* sp = it.sprite >= 0 && static_cast<size_t>(it.sprite) < sprites.size()
                             ? sprites[static_cast<size_t>(it.sprite)]
                             : nullptr;
      // A sprite index outside the list, or an empty slot, draws nothing and leaves the text run
      // open.
      if (!sp) continue;
      UiQuad q;
      q.rect = space.Apply(UiBounds{it.x, it.y, it.x + it.width, it.y + it.height});
      q.sprite = sp;
      // Inline sprites keep their own colours; the label's alpha fades them with the text.
      q.color = Color(state.tint.r, state.tint.g, state.tint.b, base.a);
      if (state.clipped) {
        q.clipped = true;
        q.clip = state.clip;
      }
      list.AddQuad(q);
      open = false;  // the draw order goes on after the sprite
      continue;
    }
    float size = it.size * sizeScale;
    // Glyphs join the open run until size or colour changes, since both are given once per run.
    if (!open || size != runSize || !(c == runColor)) {
      list.BeginText(f, size, c, state.clipped, state.clip);
      open = true;
      runSize = size;
      runColor = c;
    }
    Vector2 pen = space.Apply(Vector2{it.x, it.y});
    list.AddGlyph(it.codepoint, pen.x, pen.y);
  }
}

void UiLabel::DumpState(nlohmann::json& out) const { out["text"] = text; }

void UiLabel::Describe(ClassBuilder<UiLabel>& b) {
  b.Name("UiLabel")
      .Inherit<UiGraphic>()
      .Field("text", &UiLabel::text)
      .Field("font", &UiLabel::font)
      .Field("fontSize", &UiLabel::fontSize)
      .Field("alignment", &UiLabel::alignment)
      .Field("wrap", &UiLabel::wrap)
      .Field("lineSpacing", &UiLabel::lineSpacing)
      .Field("sprites", &UiLabel::sprites);
}

}  // namespace engine

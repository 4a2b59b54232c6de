#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiFixture.h"

namespace ui_test {
namespace {

using engine::TextLayout;
using engine::UiAlignment;
using engine::UiBounds;

class UiLabelTest : public UiFixture {
 protected:
  engine::UiLabel& Label(const char* text, Vector2 size = {400, 200}) {
    auto& l = Element("Label", size).AddComponent<engine::UiLabel>();
    l.text = text;
    return l;
  }
};

TEST_F(UiLabelTest, TextReadsBackExactlyAsSet) {
  const char* texts[] = {"<size=50%>x </size>0", "<color=#545454>CHAPTER</color> <color=#000000>1</color>  \u2022  x",
                         "<sprite index=0>25", "<b>unknown</b> & < >", ""};
  engine::UiLabel& l = Label("");
  for (const char* t : texts) {
    l.SetText(t);
    ui.BuildDrawList();  // laying out and drawing leave the text alone
    EXPECT_EQ(l.text, t);
    nlohmann::json dump = nlohmann::json::object();
    l.DumpState(dump);
    EXPECT_EQ(dump["text"], t);
  }
}

TEST(TextLayoutTest, BreaksLinesAndAlignsThem) {
  const engine::Font& font = *engine::Font::Default();
  const float size = 40.f;
  const float word = font.MeasureWidth("word", size);
  const float two = font.MeasureWidth("word word", size);
  struct Case {
    const char* text;
    float width;
    bool wrap;
    int lines;
  };
  const Case cases[] = {
      {"word word word", two + 1.f, true, 2},
      {"word word word", two + 1.f, false, 1},
      {"word word word", 0.f, true, 1},  // no width to wrap in: one line
      {"word\nword", 1000.f, true, 2},
      {"word<br>word<br>", 1000.f, true, 3},
      {"wordwordword", word + 1.f, true, 3},  // a word longer than a line breaks where it must
      {"word     word", word + 1.f, true, 2},  // the spaces at a break go
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextLayout layout;
    TextLayout::Settings s;
    s.fontSize = size;
    s.wrap = c.wrap;
    layout.Build(c.text, UiBounds{0, 0, c.width, 500}, s);
    EXPECT_EQ(layout.LineCount(), c.lines);
    if (c.wrap && c.width > 0.f) {
      EXPECT_LE(layout.Width(), c.width);
    }
    EXPECT_NEAR(layout.Height(), font.LineHeight(size) * static_cast<float>(c.lines), 0.01f);
  }

  // Alignment: a centred single word sits in the middle of both axes; a bottom-right one ends at
  // the corner.
  TextLayout layout;
  TextLayout::Settings s;
  s.fontSize = size;
  s.alignment = UiAlignment::Center;
  layout.Build("word", UiBounds{0, 0, 400, 200}, s);
  ASSERT_FALSE(layout.Items().empty());
  EXPECT_NEAR(layout.Items().front().x, (400.f - word) / 2.f, 0.5f);
  EXPECT_NEAR(layout.Items().front().y, 100.f + font.LineHeight(size) / 2.f - font.Ascent(size), 0.01f);
  s.alignment = UiAlignment::BottomRight;
  layout.Build("word", UiBounds{0, 0, 400, 200}, s);
  EXPECT_NEAR(layout.Items().front().x, 400.f - word, 0.5f);
  EXPECT_NEAR(layout.Items().front().y, font.LineHeight(size) - font.Ascent(size), 0.01f);
}

TEST_F(UiLabelTest, DrawsColourRunsGlyphsAndInlineSprites) {
  engine::Sprite coin;
  coin.rectSize = {64, 32};
  engine::UiLabel& l = Label("<color=#FF0000>ab</color> c\u2022<sprite index=0><sprite index=3>");
  l.color = {0, 0, 1, 0.5f};
  l.sprites.push_back(&coin);
  const engine::UiDrawList& list = ui.BuildDrawList();

  ASSERT_EQ(list.Texts().size(), 2u);
  const engine::UiTextRun& red = list.Texts()[0];
  EXPECT_EQ(red.glyphCount, 2u);
  EXPECT_EQ(red.color, engine::Color(1, 0, 0, 0.5f));  // the label's alpha fades tagged text too
  const engine::UiTextRun& rest = list.Texts()[1];
  EXPECT_EQ(rest.color, l.color);
  ASSERT_EQ(rest.glyphCount, 2u);  // the space draws nothing
  EXPECT_EQ(list.Glyphs()[rest.firstGlyph].codepoint, static_cast<uint32_t>('c'));
  EXPECT_EQ(list.Glyphs()[rest.firstGlyph + 1].codepoint, 0x2022u);
  EXPECT_FLOAT_EQ(red.pixelSize, l.fontSize);  // 1080 x 1920: one pixel per unit

  // One sprite quad (index 3 is not in the list), twice as wide as high, after the text.
  ASSERT_EQ(list.Quads().size(), 1u);
  const engine::UiQuad& q = list.Quads()[0];
  EXPECT_EQ(q.sprite, &coin);
  EXPECT_NEAR(q.rect.Width(), 2.f * q.rect.Height(), 0.01f);
  EXPECT_EQ(list.Commands().back().kind, engine::UiDrawList::Kind::Quad);
  EXPECT_GT(q.rect.xMin, list.Glyphs()[rest.firstGlyph + 1].x);

  // A smaller screen scales positions and sizes alike.
  engine::Screen::SetSize(540, 960);
  ui.BuildDrawList();
  EXPECT_FLOAT_EQ(list.Texts()[0].pixelSize, l.fontSize / 2.f);
}

}  // namespace
}  // namespace ui_test

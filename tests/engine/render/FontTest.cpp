/*
 * Checks the measurements, glyph quads and texture atlases that text is laid out and drawn with.
 * Metrics are compared across sizes and with each other, because exact values depend on the font
 * file. Later tests follow an atlas to the GPU and back, and check that fonts named by content use
 * the same atlases as the system fonts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/RenderClasses.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

using engine::Font;

namespace {

// Bounds are relative to the size, so they hold for any ordinary font. Descent is negative,
// measured up from the baseline, which is why the line height is compared with ascent minus
// descent.
TEST(Font, VerticalMetricsScaleWithSize) {
  const Font& f = *Font::Default();
  for (float size : {12.f, 36.f, 100.f}) {
    SCOPED_TRACE(size);
    EXPECT_GT(f.Ascent(size), 0.5f * size);
    EXPECT_LT(f.Ascent(size), 1.2f * size);
    EXPECT_LT(f.Descent(size), 0.f);
    EXPECT_GE(f.LineHeight(size), f.Ascent(size) - f.Descent(size));
    EXPECT_NEAR(f.LineHeight(size), f.LineHeight(1.f) * size, 1e-3f * size);
  }
}

TEST(Font, AdvancesAndWidthsAreConsistent) {
  const Font& f = *Font::Default();
  EXPECT_GT(f.Advance('W', 40.f), f.Advance('i', 40.f));
  // Advances scale linearly, without rounding to whole pixels: twice the size is twice the
  // advance.
  EXPECT_NEAR(f.Advance('A', 80.f), 2.f * f.Advance('A', 40.f), 1e-4f);
  EXPECT_FLOAT_EQ(f.MeasureWidth("", 40.f), 0.f);
  // A line's width is its advances plus the kerning between neighbours.
  const std::string text = "AVAT\xD0\x96\xE2\x80\xA2";  // "AVATЖ•"
  // The same text as code points. The string has nine bytes but six characters, so measuring byte
  // by byte would give a different width.
  const uint32_t cps[] = {'A', 'V', 'A', 'T', 0x416, 0x2022};
  float sum = 0.f;
  for (size_t i = 0; i < std::size(cps); ++i) {
    sum += f.Advance(cps[i], 30.f);
    // Kerning belongs to a pair, so the first character has none.
    if (i > 0) sum += f.Kerning(cps[i - 1], cps[i], 30.f);
  }
  EXPECT_NEAR(f.MeasureWidth(text, 30.f), sum, 1e-3f);
  // Bold letters are wider.
  EXPECT_GT(Font::Bold()->MeasureWidth("Rescue", 30.f), f.MeasureWidth("Rescue", 30.f));
}

TEST(Font, BulletAndCyrillicAreBakedOnTheBaseline) {
  const Font& f = *Font::Default();
  struct Case {
    uint32_t cp;
    bool drawn;
  };
  // A space has no shape to draw, and 0x10FFFF, the last Unicode code point, stands for a
  // character the font lacks. Both must return false.
  const Case cases[] = {{'A', true}, {0x2022, true}, {0x416, true}, {0x451, true}, {' ', false}, {0x10FFFF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp);
    Font::GlyphQuad q;
    EXPECT_EQ(f.GetGlyphQuad(c.cp, 48.f, q), c.drawn);
    // The quad is only looked at when the call reports a glyph to draw.
    if (!c.drawn) continue;
    EXPECT_TRUE(f.HasGlyph(c.cp));
    EXPECT_LT(q.x0, q.x1);
    EXPECT_LT(q.y0, q.y1);
    // Quad heights count upwards from the baseline, so the top stays near the ascent; one unit is
    // left for edge pixels.
    EXPECT_LE(q.y1, f.Ascent(48.f) + 1.f);
    EXPECT_GT(q.u1, q.u0);
    EXPECT_GT(q.v1, q.v0);
    EXPECT_GE(q.u0, 0.f);
    EXPECT_LE(q.v1, 1.f);
  }
  Font::GlyphQuad a, g;
  ASSERT_TRUE(f.GetGlyphQuad('a', 48.f, a) && f.GetGlyphQuad('g', 48.f, g));
  EXPECT_NEAR(a.y0, 0.f, 2.f);  // sits on the baseline
  EXPECT_LT(g.y0, -5.f);        // descends below it
  Font::GlyphQuad half;
  ASSERT_TRUE(f.GetGlyphQuad('a', 24.f, half));
  // The atlas is not tied to one text size: the same glyph asked for at half the size gives a quad
  // half as wide.
  EXPECT_NEAR(half.x1 - half.x0, (a.x1 - a.x0) / 2.f, 1e-4f);
  // The atlas has coverage where a glyph is.
  const engine::Texture& atlas = f.Atlas();
  ASSERT_EQ(atlas.PixelFormat(), engine::Texture::Format::Alpha8);
  // Texture coordinates run from 0 to 1, so multiplying by the atlas size finds the pixel column
  // through the middle of the 'a'.
  const int px = static_cast<int>((a.u0 + a.u1) / 2 * atlas.Width());
  int covered = 0;
  for (int y = static_cast<int>(a.v0 * atlas.Height()); y < static_cast<int>(a.v1 * atlas.Height()); ++y)
    covered += atlas.Pixels()[static_cast<size_t>(y) * atlas.Width() + px] > 128;
  // Walks down that column and counts pixels more than half covered. A quad pointing at an empty
  // part of the atlas would find none.
  EXPECT_GT(covered, 3);
}

// Loading fails with null and a message. The second file exists but holds no font, so it shows
// that content is checked as well as presence.
TEST(Font, MissingOrBrokenFilesAreReported) {
  std::string error;
  EXPECT_EQ(Font::LoadFile("/nonexistent/font.ttf", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  error.clear();
  EXPECT_EQ(Font::LoadFile(TR_TEST_DIR "/engine/render/data/materials/wire.json", &error), nullptr);
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

// A text atlas on the GPU keeps no CPU copy; read again, it is packed anew into the very
// coverage that a font never drawn holds.
TEST(Font, UploadedAtlasIsMadeAgainTheSame) {
  const std::string file = Font::Default()->id;
  // Loads two fonts of its own, since other code may already have uploaded the shared default
  // font's atlas.
  std::unique_ptr<Font> drawn = Font::LoadFile(file), fresh = Font::LoadFile(file);
  ASSERT_TRUE(drawn && fresh);
  // The upload needs a GL context, so this must come before the atlas is asked for its GPU name.
  ASSERT_NE(engine::OffscreenContext::Shared(), nullptr);
  EXPECT_NE(drawn->Atlas().GpuName(), 0u);
  // Must be checked before Pixels() is called on this atlas, because that call brings the CPU copy
  // back.
  EXPECT_FALSE(drawn->Atlas().PixelsInMemory());
  const std::vector<uint8_t>& expected = fresh->Atlas().Pixels();
  // One byte per pixel. The size is checked first so that two empty atlases cannot pass as equal.
  ASSERT_EQ(expected.size(), static_cast<size_t>(fresh->Atlas().Width()) * fresh->Atlas().Height());
  EXPECT_TRUE(drawn->Atlas().Pixels() == expected);
  EXPECT_TRUE(drawn->Atlas().PixelsInMemory());
}

// Content's "font:default" and "font:bold" are the fonts text without a font draws with: one
// atlas each, however the text names them.
TEST(Font, ContentFontsShareTheSystemFontsAtlases) {
  engine::AssetDatabase db{TR_TEST_DIR "/engine/render/data"};
  engine::RegisterRenderAssets(db);
  const std::pair<const char*, Font* (*)()> fonts[] = {{"font:default", &Font::Default}, {"font:bold", &Font::Bold}};
  for (auto [id, system] : fonts) {
    SCOPED_TRACE(id);
    // Find returns a general asset, so the cast also proves that the id leads to a font.
    const auto* asset = dynamic_cast<const Font*>(db.Find(id));
    ASSERT_NE(asset, nullptr);
    // Compares addresses: an equal but separate atlas would fail. The font objects themselves may
    // differ.
    EXPECT_EQ(&asset->Atlas(), &system()->Atlas());
    EXPECT_FLOAT_EQ(asset->Advance('W', 30.f), system()->Advance('W', 30.f));
  }
}

}  // namespace

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/Asset.h"

namespace engine {

class Texture;

// A TrueType font, measured and drawn with stb_truetype. Metrics come straight from the font file
// on the CPU (UI layout needs them in headless runs too); the glyph atlas is baked on first use
// by drawing code. Sizes are "pixel sizes": the em square in pixels (a label's font size).
// Vertical values follow y up: ascent above the baseline is positive, descent below it negative.
class Font : public Asset {
 public:
  // A glyph's box relative to the pen on the baseline (y up) at some size, and its place in the
  // atlas (texture coordinates, y up).
  struct GlyphQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };

  ~Font() override;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // DejaVu Sans and DejaVu Sans Bold from the system's fonts (fonts-dejavu-core). Loaded on
  // first use and kept for the run; a missing file logs an error and gives a font with rough
  // stand-in metrics that draws nothing.
  static Font* Default();
  static Font* Bold();
  // Loads both and starts baking their atlases on threads of their own, for a launch that is about
  // to draw: they are ready by its first frame instead of holding it up (text waits for its font
  // while it bakes). Does nothing where there are no threads. `meanwhile`, when given, runs once
  // the threads are started and before the files load (a launch starts loading Mesa's driver
  // there: a thread started while the driver's libraries load waits for the loader).
  static void BakeDefaultsAhead(const std::function<void()>& meanwhile = {});
  // Null, with the reason in `error`, when the file is missing or not a font.
  static std::unique_ptr<Font> LoadFile(const std::string& path, std::string* error = nullptr);
  // The same font as another asset: one copy of the file and one atlas serve both.
  static std::unique_ptr<Font> SharingWith(const Font& font);
  // False for the stand-in of a font that could not be read.
  bool Loaded() const;

  float Ascent(float pixelSize) const;
  float Descent(float pixelSize) const;
  // Baseline to baseline.
  float LineHeight(float pixelSize) const;
  float Advance(uint32_t codepoint, float pixelSize) const;
  float Kerning(uint32_t left, uint32_t right, float pixelSize) const;
  bool HasGlyph(uint32_t codepoint) const;
  // The width of one line of UTF-8 text, kerning included (line breaks are not handled here).
  float MeasureWidth(std::string_view utf8, float pixelSize) const;

  // Drawing: false for glyphs with nothing to draw (spaces, glyphs missing from the atlas).
  bool GetGlyphQuad(uint32_t codepoint, float pixelSize, GlyphQuad& out) const;
  // The baked atlas (white, coverage in alpha); baked on the first call.
  Texture& Atlas() const;
  bool AtlasBaked() const;
  // The size the atlas is baked at: text far larger than this looks soft.
  static constexpr float kBakeSize = 48.f;

 private:
  struct Data;
  Font();
  static Font* LoadDefault(const char* file);
  void Bake() const;
  static void BakeInto(Data& d);
  std::shared_ptr<Data> data_;
};

}  // namespace engine

#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <array>
#include <atomic>
#include <future>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

// What the atlas holds: Latin with its common extensions, Cyrillic, typographic punctuation
// (the bullet U+2022 among it) and the few symbols the game's texts use.
constexpr std::pair<uint32_t, uint32_t> kBakedRanges[] = {
    {0x20, 0x7E},     {0xA0, 0x17F},    {0x400, 0x45F},  {0x490, 0x491}, {0x2010, 0x2027},
    {0x2030, 0x203A}, {0x20AC, 0x20AC}, {0x2122, 0x2122}, {0x2190, 0x2193}, {0x221E, 0x221E},
    {0x2605, 0x2606}, {0x2665, 0x2665}, {0x2713, 0x2716}, {0x2764, 0x2764}, {0xFFFD, 0xFFFD},
};

uint32_t ReadU32(const unsigned char* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// stb_truetype trusts its input: check that the table directory and every table lie inside the
// file before handing it over.
bool LooksLikeFont(const std::vector<unsigned char>& f) {
  if (f.size() < 12) return false;
  const uint32_t tag = ReadU32(f.data());
  if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
  const size_t tables = size_t{f[4]} << 8 | f[5];
  if (tables == 0 || 12 + tables * 16 > f.size()) return false;
  for (size_t i = 0; i < tables; ++i) {
    const unsigned char* entry = f.data() + 12 + i * 16;
    const uint64_t offset = ReadU32(entry + 8), length = ReadU32(entry + 12);
    if (offset + length > f.size()) return false;
  }
  return true;
}

// Packs the glyphs into a w x h coverage bitmap, bottom row first (as textures keep them); false
// when some did not fit.
bool PackAtlas(const std::vector<unsigned char>& file, std::vector<int>& codepoints, int w, int h,
               std::vector<stbtt_packedchar>& packed, std::vector<uint8_t>& bitmap) {
  bitmap.assign(static_cast<size_t>(w) * h, 0);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, bitmap.data(), w, h, 0, 1, nullptr)) return false;
  stbtt_PackSetOversampling(&pc, 1, 1);
  stbtt_pack_range range{};
  range.font_size = STBTT_POINT_SIZE(Font::kBakeSize);
  range.array_of_unicode_codepoints = codepoints.data();
  range.num_chars = static_cast<int>(codepoints.size());
  range.chardata_for_range = packed.data();
  const int ok = stbtt_PackFontRanges(&pc, file.data(), 0, &range, 1);
  stbtt_PackEnd(&pc);
  FlipRows(bitmap.data(), h, static_cast<size_t>(w));  // stb writes the top row first
  return ok != 0;
}

struct BakedGlyph {
  float x0, y0, x1, y1;  // at kBakeSize, from the pen, y up
  float u0, v0, u1, v1;
};

}  // namespace

struct Font::Data {
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
  bool valid = false;
  float unitsToEm = 0;  // font units to one em
  float ascent = 0.8f, descent = -0.2f, lineGap = 0.f;  // per em
  std::array<float, 128> asciiAdvance{};  // per em
  std::string name;  // the file's, for the atlas's id
  // Baked on demand, once for every font sharing the data (a warm-up may bake on another thread).
  std::once_flag bakeOnce;
  std::atomic<bool> baked{false};
  std::unordered_map<uint32_t, BakedGlyph> glyphs;
  std::unique_ptr<Texture> atlas;
};

Font::Font() : data_(std::make_shared<Data>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::LoadFile(const std::string& path, std::string* error) {
  constexpr std::uintmax_t kMaxFontBytes = 32u << 20;
  std::string bytes, why;
  if (!ReadFileBytes(path, kMaxFontBytes, bytes, why)) {
    if (error) *error = "cannot open " + path + ": " + why;
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  Data& d = *font->data_;
  d.file.assign(bytes.begin(), bytes.end());
  if (!LooksLikeFont(d.file) || !stbtt_InitFont(&d.info, d.file.data(), 0)) {
    if (error) *error = path + " is not a TrueType font";
    return nullptr;
  }
  d.valid = true;
  d.unitsToEm = stbtt_ScaleForMappingEmToPixels(&d.info, 1.f);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&d.info, &ascent, &descent, &gap);
  d.ascent = ascent * d.unitsToEm;
  d.descent = descent * d.unitsToEm;
  d.lineGap = gap * d.unitsToEm;
  for (uint32_t c = 0; c < 128; ++c) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&d.info, static_cast<int>(c), &adv, &lsb);
    d.asciiAdvance[c] = adv * d.unitsToEm;
  }
  font->id = path;
  d.name = path;
  return font;
}

std::unique_ptr<Font> Font::SharingWith(const Font& font) {
  std::unique_ptr<Font> alias(new Font());
  alias->data_ = font.data_;
  return alias;
}

bool Font::Loaded() const { return data_->valid; }

Font* Font::LoadDefault(const char* file) {
  std::string error;
  std::unique_ptr<Font> font = LoadFile(std::string(kFontDir) + file, &error);
  if (!font) {
    Log::Error("Font {0} unavailable ({1}); text will not show", file, error);
    font.reset(new Font());
    font->id = file;
    font->data_->name = file;
  }
  return font.release();  // kept for the run
}

Font* Font::Default() {
  static Font* font = LoadDefault("DejaVuSans.ttf");
  return font;
}

Font* Font::Bold() {
  static Font* font = LoadDefault("DejaVuSans-Bold.ttf");
  return font;
}

void Font::BakeDefaultsAhead(const std::function<void()>& meanwhile) {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
  static std::vector<std::future<void>> baking;  // waited for at exit should a bake still run
  if (!baking.empty()) {
    if (meanwhile) meanwhile();
    return;
  }
  // Loaded here, after the threads start: a missing file is said on this thread.
  std::promise<void> loaded;
  std::shared_future<void> ready = loaded.get_future().share();
  for (Font* (*font)() : {&Default, &Bold})
    baking.push_back(std::async(std::launch::async, [ready, font] {
      ready.wait();
      font()->Bake();
    }));
  struct Release {  // the threads go on even should loading throw
    std::promise<void>& loaded;
    ~Release() { loaded.set_value(); }
  } release{loaded};
  if (meanwhile) meanwhile();
  Default();
  Bold();
#else
  if (meanwhile) meanwhile();
#endif
}

float Font::Ascent(float pixelSize) const { return data_->ascent * pixelSize; }
float Font::Descent(float pixelSize) const { return data_->descent * pixelSize; }
float Font::LineHeight(float pixelSize) const {
  return (data_->ascent - data_->descent + data_->lineGap) * pixelSize;
}

float Font::Advance(uint32_t codepoint, float pixelSize) const {
  const Data& d = *data_;
  if (!d.valid) return codepoint == '\n' ? 0.f : 0.5f * pixelSize;
  if (codepoint < 128) return d.asciiAdvance[codepoint] * pixelSize;
  if (codepoint > 0x10FFFF) codepoint = 0xFFFD;
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&d.info, static_cast<int>(codepoint), &adv, &lsb);
  return adv * d.unitsToEm * pixelSize;
}

float Font::Kerning(uint32_t left, uint32_t right, float pixelSize) const {
  const Data& d = *data_;
  if (!d.valid || left > 0x10FFFF || right > 0x10FFFF) return 0.f;
  return stbtt_GetCodepointKernAdvance(&d.info, static_cast<int>(left), static_cast<int>(right)) * d.unitsToEm *
         pixelSize;
}

bool Font::HasGlyph(uint32_t codepoint) const {
  return data_->valid && codepoint <= 0x10FFFF && stbtt_FindGlyphIndex(&data_->info, static_cast<int>(codepoint)) != 0;
}

float Font::MeasureWidth(std::string_view utf8, float pixelSize) const {
  float width = 0.f;
  uint32_t previous = 0;
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t c = Utf8::Next(utf8, i);
    if (previous) width += Kerning(previous, c, pixelSize);
    width += Advance(c, pixelSize);
    previous = c;
  }
  return width;
}

void Font::Bake() const {
  Data& d = *data_;
  if (d.baked.load(std::memory_order_acquire)) return;
  std::call_once(d.bakeOnce, [&d] {
    BakeInto(d);
    d.baked.store(true, std::memory_order_release);
  });
}

void Font::BakeInto(Data& d) {
  if (!d.valid) {
    d.atlas = std::make_unique<Texture>(1, 1, Texture::Format::Alpha8);
    return;
  }
  std::vector<int> codepoints;
  for (auto [first, last] : kBakedRanges)
    for (uint32_t c = first; c <= last; ++c)
      if (stbtt_FindGlyphIndex(&d.info, static_cast<int>(c)) != 0) codepoints.push_back(static_cast<int>(c));
  std::vector<stbtt_packedchar> packed(codepoints.size());
  // The smallest of a few atlas sizes that takes every glyph.
  const std::pair<int, int> sizes[] = {{1024, 1024}, {2048, 1024}, {2048, 2048}};
  std::vector<uint8_t> bitmap;
  int w = 0, h = 0;
  for (auto [sw, sh] : sizes) {
    w = sw;
    h = sh;
    if (PackAtlas(d.file, codepoints, w, h, packed, bitmap)) break;
  }
  d.atlas = std::make_unique<Texture>();
  // Packing again gives the same atlas: it is made anew should the GL copy be lost, instead of
  // kept on the CPU for the run.
  d.atlas->SetPixelSource(w, h, Texture::Format::Alpha8,
                          [&file = d.file, codepoints, w, h, first = std::move(bitmap)](std::vector<uint8_t>& px) mutable {
                            if (first.empty()) {
                              std::vector<stbtt_packedchar> again(codepoints.size());
                              PackAtlas(file, codepoints, w, h, again, first);
                            }
                            px = std::move(first);
                            first = {};
                          });
  d.atlas->mipmaps = true;
  d.atlas->id = d.name + "#atlas";
  for (size_t i = 0; i < codepoints.size(); ++i) {
    const stbtt_packedchar& p = packed[i];
    if (p.x1 <= p.x0 || p.y1 <= p.y0) continue;  // nothing to draw, or it did not fit
    BakedGlyph g;
    g.x0 = p.xoff;
    g.x1 = p.xoff2;
    g.y0 = -p.yoff2;
    g.y1 = -p.yoff;
    g.u0 = static_cast<float>(p.x0) / w;
    g.u1 = static_cast<float>(p.x1) / w;
    g.v0 = 1.f - static_cast<float>(p.y1) / h;
    g.v1 = 1.f - static_cast<float>(p.y0) / h;
    d.glyphs.emplace(static_cast<uint32_t>(codepoints[i]), g);
  }
}

bool Font::GetGlyphQuad(uint32_t codepoint, float pixelSize, GlyphQuad& out) const {
  Bake();
  auto it = data_->glyphs.find(codepoint);
  if (it == data_->glyphs.end()) return false;
  const BakedGlyph& g = it->second;
  const float s = pixelSize / kBakeSize;
  out = {g.x0 * s, g.y0 * s, g.x1 * s, g.y1 * s, g.u0, g.v0, g.u1, g.v1};
  return true;
}

bool Font::AtlasBaked() const { return data_->baked; }

Texture& Font::Atlas() const {
  Bake();
  return *data_->atlas;
}

}  // namespace engine

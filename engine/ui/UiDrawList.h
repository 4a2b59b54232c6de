#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/content/EnumNames.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/ui/UiBounds.h"

namespace engine {

class Sprite;
class Font;

// How an image shows only part of itself (its fill amount, 0..1).
enum class UiFillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };
// Where the filled part starts: Left / Right for horizontal fills, Bottom / Top for vertical ones,
// and for radial fills the edge whose middle the sweep starts from.
enum class UiFillOrigin : uint8_t { Left, Right, Bottom, Top };

template <>
struct EnumNames<UiFillMethod> {
  static constexpr std::pair<UiFillMethod, const char*> values[] = {{UiFillMethod::None, "None"},
                                                                    {UiFillMethod::Horizontal, "Horizontal"},
                                                                    {UiFillMethod::Vertical, "Vertical"},
                                                                    {UiFillMethod::Radial360, "Radial360"}};
};
template <>
struct EnumNames<UiFillOrigin> {
  static constexpr std::pair<UiFillOrigin, const char*> values[] = {{UiFillOrigin::Left, "Left"},
                                                                    {UiFillOrigin::Right, "Right"},
                                                                    {UiFillOrigin::Bottom, "Bottom"},
                                                                    {UiFillOrigin::Top, "Top"}};
};

// One image rectangle of the UI.
struct UiQuad {
  UiBounds rect;                  // layer units (screen layers: pixels, origin bottom-left, y up)
  const Sprite* sprite = nullptr;  // none: a plain colour
  UiBounds uv{0, 0, 1, 1};        // the part of the sprite shown, 0..1 across the sprite's own area, y up
  Color color = Color::White();   // multiplies the sprite; already includes tints
  // Only None and Radial360 arrive here: horizontal and vertical fills come already cropped into
  // `rect` and `uv`. A radial fill shows `fillAmount` (0..1) of a full turn around the rect's
  // centre, starting at the middle of the `fillOrigin` edge.
  UiFillMethod fill = UiFillMethod::None;
  UiFillOrigin fillOrigin = UiFillOrigin::Bottom;
  bool fillClockwise = true;
  float fillAmount = 1.f;
  bool clipped = false;  // when set, nothing outside `clip` (layer units) is drawn
  UiBounds clip;
};

// One glyph of a text run: the pen position on the baseline, in layer units. The renderer takes
// the glyph's box and bearing at the run's size from the font.
struct UiGlyph {
  uint32_t codepoint = 0;
  float x = 0, y = 0;
};

// Glyphs of one font, size and colour (a rich-text label breaks into several runs).
struct UiTextRun {
  const Font* font = nullptr;  // none: the renderer's default font
  float pixelSize = 0;         // the size the font's metric functions take, in layer units
  Color color = Color::White();
  uint32_t firstGlyph = 0;     // into UiDrawList::Glyphs()
  uint32_t glyphCount = 0;
  bool clipped = false;
  UiBounds clip;
};

// A canvas's share of the list. Screen layers are in screen pixels (origin bottom-left, y up) and
// drawn over the scene; world layers are in canvas units and drawn through the main camera after
// mapping by `toWorld`.
struct UiDrawLayer {
  bool worldSpace = false;
  Matrix4x4 toWorld;
  int sortOrder = 0;
  uint32_t firstCommand = 0;  // into UiDrawList::Commands()
  uint32_t commandCount = 0;
};

// Everything the UI draws in one frame, back to front: world layers first, then screen layers by
// sort order. Rebuilt every frame into the same vectors, so that a stable UI allocates nothing.
class UiDrawList {
 public:
  enum class Kind : uint8_t { Quad, Text };
  struct Command {
    Kind kind = Kind::Quad;
    uint32_t index = 0;  // into Quads() or Texts()
  };

  void Clear();
  void SetScreenSize(float width, float height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }
  Vector2 ScreenSize() const { return {screenWidth_, screenHeight_}; }

  void BeginScreenLayer(int sortOrder);
  void BeginWorldLayer(const Matrix4x4& toWorld, int sortOrder);
  void AddQuad(const UiQuad& quad);
  // Starts a run; the glyphs added next belong to it.
  void BeginText(const Font* font, float pixelSize, const Color& color, bool clipped, const UiBounds& clip);
  void AddGlyph(uint32_t codepoint, float x, float y);

  const std::vector<UiDrawLayer>& Layers() const { return layers_; }
  const std::vector<Command>& Commands() const { return commands_; }
  const std::vector<UiQuad>& Quads() const { return quads_; }
  const std::vector<UiTextRun>& Texts() const { return texts_; }
  const std::vector<UiGlyph>& Glyphs() const { return glyphs_; }
  bool Empty() const { return commands_.empty(); }

 private:
  void BeginLayer(bool world, const Matrix4x4& toWorld, int sortOrder);
  std::vector<UiDrawLayer> layers_;
  std::vector<Command> commands_;
  std::vector<UiQuad> quads_;
  std::vector<UiTextRun> texts_;
  std::vector<UiGlyph> glyphs_;
  float screenWidth_ = 0, screenHeight_ = 0;
};

}  // namespace engine

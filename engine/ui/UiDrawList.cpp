/*
 * Records a frame's drawing as flat arrays that refer to each other by index: a layer covers a
 * range of commands, a command points at a quad or a text run, and a run covers a range of glyphs.
 * Nothing is sorted here, so the order of the calls is the drawing order.
 */
#include "engine/ui/UiDrawList.h"

namespace engine {

void UiDrawList::Clear() {
  // clear() keeps the capacity: the next frame refills the same storage.
  layers_.clear();
  // The screen size is not reset; it lasts until SetScreenSize changes it.
  commands_.clear();
  quads_.clear();
  texts_.clear();
  glyphs_.clear();
}

void UiDrawList::BeginLayer(bool world, const Matrix4x4& toWorld, int sortOrder) {
  UiDrawLayer& l = layers_.emplace_back();
  l.worldSpace = world;
  l.toWorld = toWorld;
  l.sortOrder = sortOrder;
  // A layer has no end call: it takes the commands added until the next layer begins.
  l.firstCommand = static_cast<uint32_t>(commands_.size());
  l.commandCount = 0;
}

void UiDrawList::BeginScreenLayer(int sortOrder) { BeginLayer(false, Matrix4x4::Identity(), sortOrder); }

void UiDrawList::BeginWorldLayer(const Matrix4x4& toWorld, int sortOrder) { BeginLayer(true, toWorld, sortOrder); }

void UiDrawList::AddQuad(const UiQuad& quad) {
  if (layers_.empty()) BeginScreenLayer(0);
  // The index is read before the push, so it is the slot the quad is about to fill.
  commands_.push_back({Kind::Quad, static_cast<uint32_t>(quads_.size())});
  quads_.push_back(quad);
  ++layers_.back().commandCount;
}

void UiDrawList::BeginText(const Font* font, float pixelSize, const Color& color, bool clipped, const UiBounds& clip) {
  if (layers_.empty()) BeginScreenLayer(0);
  commands_.push_back({Kind::Text, static_cast<uint32_t>(texts_.size())});
  UiTextRun& r = texts_.emplace_back();
  r.font = font;
  r.pixelSize = pixelSize;
  r.color = color;
  r.firstGlyph = static_cast<uint32_t>(glyphs_.size());
  r.glyphCount = 0;
  r.clipped = clipped;
  r.clip = clip;
  ++layers_.back().commandCount;
}

void UiDrawList::AddGlyph(uint32_t codepoint, float x, float y) {
  // A glyph needs a run to belong to, so one added before any BeginText is dropped.
  if (texts_.empty()) return;
  glyphs_.push_back({codepoint, x, y});
  ++texts_.back().glyphCount;
}

}  // namespace engine

#pragma once
#include <string>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/content/EnumNames.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace engine {

class Font;
class Scene;

// Text in the world: in its object's xy plane, facing -z (readable from a camera looking along
// +z), lines broken at '\n'. `size` is the em height in world units. Drawn blended with the
// transparent things, far to near; a higher sortingOrder draws later.
class TextMesh : public Component {
 public:
  enum class Alignment : uint8_t { Left, Center, Right };

  std::string text;
  Font* font = nullptr;  // none: the default font
  float size = 1.f;
  Color color = Color::White();
  Alignment alignment = Alignment::Center;
  // Where the object's origin sits on the text block, as a fraction of its size (0.5, 0.5: the
  // middle; 0, 0: the bottom-left).
  Vector2 anchor{0.5f, 0.5f};
  int sortingOrder = 0;

  static void Describe(ClassBuilder<TextMesh>& b);
  const Font& UsedFont() const;
  // The text block's size in world units (before the object's scale).
  Vector2 BlockSize() const;

  // One glyph to draw: its corners in the object's plane (world units, before the object's
  // transform) and its atlas coordinates.
  struct PlacedGlyph {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
  };
  // Lays the text out into `out` (cleared first). CPU only.
  void Layout(std::vector<PlacedGlyph>& out) const;

  static void CollectActive(const Scene* scene, std::vector<TextMesh*>& out);
  void OnActivated() override;
  void OnDeactivated() override;
  ~TextMesh() override;
};

template <>
struct EnumNames<TextMesh::Alignment> {
  static constexpr std::pair<TextMesh::Alignment, const char*> values[] = {
      {TextMesh::Alignment::Left, "Left"}, {TextMesh::Alignment::Center, "Center"}, {TextMesh::Alignment::Right, "Right"}};
};

}  // namespace engine

#pragma once
#include <memory>
#include <string>

#include "engine/content/Asset.h"
#include "engine/content/ClassBuilder.h"
#include "engine/core/Vector2.h"

namespace engine {

class Texture;

// A rectangle of a texture shown as a picture: by a SpriteRenderer in the world, by UI images,
// inline in rich text. A picture file is a sprite of its whole area (Picture); sprites cut from a
// sheet are assets of class "Sprite":
//   {"class": "Sprite", "fields": {"texture": "sprites/sheet.png", "rectMin": [0, 64],
//    "rectSize": [64, 64]}}
class Sprite : public virtual Asset {
 public:
  Texture* texture = nullptr;
  // The sprite's area of the texture in pixels, from the texture's bottom-left corner.
  Vector2 rectMin;
  Vector2 rectSize;
  // The point the sprite is placed by, as a fraction of its size (0.5, 0.5: the middle).
  Vector2 pivot{0.5f, 0.5f};
  // How many of its pixels make one world unit (a SpriteRenderer's size).
  float pixelsPerUnit = 100.f;

  static void Describe(ClassBuilder<Sprite>& b);

  // The whole texture as one sprite.
  static std::unique_ptr<Sprite> FromTexture(Texture* texture);

  // The area in texture coordinates (0..1, y up); the whole texture when the rectangle is empty.
  Vector2 UvMin() const;
  Vector2 UvMax() const;
  // Maps a point given 0..1 across the sprite's own area to texture coordinates.
  Vector2 UvAt(Vector2 local) const;
  // Size in world units; zero when pixelsPerUnit is not positive.
  Vector2 WorldSize() const;
};

}  // namespace engine

/*
 * Turns a sprite's pixel rectangle into texture coordinates and a world size, falling back to the
 * whole texture when the rectangle is empty.
 */
#include "engine/render/Sprite.h"

#include "engine/render/Texture.h"

namespace engine {

void Sprite::Describe(ClassBuilder<Sprite>& b) {
  b.Name("Sprite")
      .Field("texture", &Sprite::texture)
      .Field("rectMin", &Sprite::rectMin)
      .Field("rectSize", &Sprite::rectSize)
      .Field("pivot", &Sprite::pivot)
      .Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

std::unique_ptr<Sprite> Sprite::FromTexture(Texture* texture) {
  auto s = std::make_unique<Sprite>();
  s->texture = texture;
  if (texture) {
    s->rectSize = {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    s->id = texture->id;
  }
  return s;
}

// Tests the same conditions as UvMax, so the fallbacks pair up as 0..1. In a 256 x 256 texture,
// rectMin (0, 64) with rectSize (64, 64) gives (0, 0.25) to (0.25, 0.5).
Vector2 Sprite::UvMin() const {
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0 || rectSize.x <= 0 || rectSize.y <= 0) return {0, 0};
  return {rectMin.x / texture->Width(), rectMin.y / texture->Height()};
}

Vector2 Sprite::UvMax() const {
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0 || rectSize.x <= 0 || rectSize.y <= 0) return {1, 1};
  return {(rectMin.x + rectSize.x) / texture->Width(), (rectMin.y + rectSize.y) / texture->Height()};
}

Vector2 Sprite::UvAt(Vector2 local) const {
  const Vector2 a = UvMin(), b = UvMax();
  return {a.x + (b.x - a.x) * local.x, a.y + (b.y - a.y) * local.y};
}

Vector2 Sprite::WorldSize() const {
  // Written as a negation so that NaN is turned away too.
  if (!(pixelsPerUnit > 0.f)) return {0, 0};
  Vector2 px = rectSize;
  // One empty side is enough to take the texture's full size: 128 x 256 pixels at 100 per unit
  // make 1.28 x 2.56.
  if ((px.x <= 0 || px.y <= 0) && texture) px = {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
  return px / pixelsPerUnit;
}

}  // namespace engine

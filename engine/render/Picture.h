#pragma once
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

class Image;

// A picture file as content uses it: one asset that is both the texture (a material's main
// texture) and the sprite of its whole area (a UI image, a sprite renderer), so that
// "sprites/tile.png" serves either kind of field.
class Picture final : public Texture, public Sprite {
 public:
  Picture() { texture = this; }
  explicit Picture(const Image& image);
  // Null, with the reason in `error`, when the file cannot be read.
  static std::unique_ptr<Picture> LoadFile(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine

#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine {

SpriteAtlas::SpriteAtlas() : atlas_(kWidth, kHeight) { atlas_.id = "texture:ui-atlas"; }

bool SpriteAtlas::Place(const Texture& texture, float scale[2], float offset[2]) {
  const int w = texture.Width(), h = texture.Height();
  if (texture.PixelFormat() != Texture::Format::Rgba8 || texture.mipmaps || texture.wrap != Texture::Wrap::Clamp ||
      texture.filter != atlas_.filter || w <= 0 || h <= 0 || w > kLargestSide || h > kLargestSide)
    return false;
  auto found = slots_.find(texture.Serial());
  // A picture given pixels of another size since takes a place of that size.
  if (found != slots_.end() && (found->second.width != w || found->second.height != h)) {
    slots_.erase(found);
    found = slots_.end();
  }
  if (found == slots_.end() || found->second.version != texture.Version()) {
    if (texture.Pixels().size() != static_cast<size_t>(w) * h * 4) return false;  // could not be decoded
  }
  if (found == slots_.end()) {
    if (full_) return false;
    const int bw = w + 2, bh = h + 2;  // with its border on either side
    if (shelfX_ + bw > kWidth) {
      shelfY_ += shelfHeight_;
      shelfX_ = shelfHeight_ = 0;
    }
    if (shelfY_ + bh > kHeight) {
      full_ = true;
      return false;
    }
    Slot slot;
    slot.x = shelfX_ + 1;
    slot.y = shelfY_ + 1;
    slot.width = w;
    slot.height = h;
    shelfX_ += bw;
    shelfHeight_ = std::max(shelfHeight_, bh);
    found = slots_.emplace(texture.Serial(), slot).first;
    Copy(texture, found->second);
  } else if (found->second.version != texture.Version()) {
    Copy(texture, found->second);
  }
  const Slot& s = found->second;
  scale[0] = static_cast<float>(w) / kWidth;
  scale[1] = static_cast<float>(h) / kHeight;
  offset[0] = static_cast<float>(s.x) / kWidth;
  offset[1] = static_cast<float>(s.y) / kHeight;
  return true;
}

void SpriteAtlas::Copy(const Texture& texture, Slot& slot) {
  slot.version = texture.Version();
  const int w = texture.Width(), h = texture.Height();
  const uint8_t* src = texture.Pixels().data();
  uint8_t* dst = atlas_.EditPixels().data();
  const size_t row = static_cast<size_t>(kWidth) * 4;
  // Rows -1 .. h repeat the first and last rows, columns -1 and w the first and last texels.
  for (int y = -1; y <= h; ++y) {
    const uint8_t* from = src + static_cast<size_t>(std::clamp(y, 0, h - 1)) * w * 4;
    uint8_t* to = dst + static_cast<size_t>(slot.y + y) * row + static_cast<size_t>(slot.x) * 4;
    std::memcpy(to, from, static_cast<size_t>(w) * 4);
    std::memcpy(to - 4, from, 4);
    std::memcpy(to + w * 4, from + (w - 1) * 4, 4);
  }
  atlas_.MarkChanged();
  texture.ReleaseRemakeablePixels();  // the copy here is what is drawn
}

}  // namespace engine

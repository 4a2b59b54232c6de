#include "engine/render/SpriteAtlas.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/GpuContext.h"

namespace engine {

SpriteAtlas::SpriteAtlas() : generation_(GpuContext::Generation()) {}

SpriteAtlas::~SpriteAtlas() { ReleaseTexture(); }

void SpriteAtlas::ReleaseTexture() {
  if (gpuName_ && GpuContext::Holds(generation_)) glDeleteTextures(1, &gpuName_);
  gpuName_ = 0;
}

void SpriteAtlas::StartOver() {
  ReleaseTexture();
  generation_ = GpuContext::Generation();
  slots_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  full_ = false;
}

unsigned SpriteAtlas::GpuName() {
  if (!GpuContext::Live()) return 0;
  if (generation_ != GpuContext::Generation()) StartOver();  // the copies were made elsewhere
  if (gpuName_) return gpuName_;
  glGenTextures(1, &gpuName_);
  glBindTexture(GL_TEXTURE_2D, gpuName_);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kWidth, kHeight);
  // Cleared, as a texture of zeros would be, a band of rows at a time: no whole copy on the CPU.
  constexpr int kBand = 32;
  const std::vector<uint8_t> zeros(static_cast<size_t>(kWidth) * kBand * 4, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int y = 0; y < kHeight; y += kBand)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, kWidth, std::min(kBand, kHeight - y), GL_RGBA, GL_UNSIGNED_BYTE,
                    zeros.data());
  const GLint filter = kFilter == Texture::Filter::Nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return gpuName_;
}

bool SpriteAtlas::Place(const Texture& texture, float scale[2], float offset[2]) {
  const int w = texture.Width(), h = texture.Height();
  if (texture.PixelFormat() != Texture::Format::Rgba8 || texture.mipmaps || texture.wrap != Texture::Wrap::Clamp ||
      texture.filter != kFilter || w <= 0 || h <= 0 || w > kLargestSide || h > kLargestSide)
    return false;
  if (generation_ != GpuContext::Generation()) StartOver();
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
  const unsigned name = GpuName();
  if (!name) return;  // no context: only the places are kept
  const int w = texture.Width(), h = texture.Height();
  const int bw = w + 2, bh = h + 2;
  const uint8_t* src = texture.Pixels().data();
  std::vector<uint8_t> block(static_cast<size_t>(bw) * bh * 4);
  const size_t row = static_cast<size_t>(bw) * 4;
  // Rows -1 .. h repeat the first and last rows, columns -1 and w the first and last texels.
  for (int y = -1; y <= h; ++y) {
    const uint8_t* from = src + static_cast<size_t>(std::clamp(y, 0, h - 1)) * w * 4;
    uint8_t* to = block.data() + static_cast<size_t>(y + 1) * row + 4;
    std::memcpy(to, from, static_cast<size_t>(w) * 4);
    std::memcpy(to - 4, from, 4);
    std::memcpy(to + w * 4, from + (w - 1) * 4, 4);
  }
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x - 1, slot.y - 1, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
  texture.ReleaseRemakeablePixels();  // the copy in the atlas is what is drawn
}

}  // namespace engine

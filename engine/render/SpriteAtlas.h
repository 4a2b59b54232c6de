#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace engine {

// Small UI pictures copied side by side into one texture when first drawn, so that quads of
// different pictures share a draw. The copies go straight into the GL texture, a rectangle
// each: the atlas keeps no pixels of its own. Each copy keeps a one-texel border of its own edge texels:
// linear filtering then reads at its edges what clamping to the edge of its own texture would,
// and the pixels stay as they were. Pictures too large, tiling, mipmapped or of coverage only
// are not taken, nor any once the atlas is full; they are drawn from their own textures.
class SpriteAtlas {
 public:
  static constexpr int kWidth = 1024, kHeight = 512;
  static constexpr int kLargestSide = 160;

  SpriteAtlas();

  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  // Where `texture` lies in the atlas, copied there now if it is not yet (its pixels decoded for
  // it; into the current context's texture, when there is one): a texture coordinate t of its
  // own is `scale * t + offset` in the atlas. False when the atlas does not take it. In another
  // context than the last, every picture is placed anew.
  bool Place(const Texture& texture, float scale[2], float offset[2]);
  // The atlas's GL texture name in the current context (made when first needed); 0 without one.
  unsigned GpuName();
  int Placed() const { return static_cast<int>(slots_.size()); }

 private:
  struct Slot {
    int x = 0, y = 0;  // of the picture's first texel, inside its border
    int width = 0, height = 0;
    uint32_t version = 0;
  };
  void Copy(const Texture& texture, Slot& slot);
  void StartOver();
  void ReleaseTexture();  // deleted where its context is current; forgotten anyway
  static constexpr Texture::Filter kFilter = Texture::Filter::Linear;
  unsigned gpuName_ = 0;
  uint32_t generation_ = 0;  // of the context the places were made in
  std::unordered_map<uint64_t, Slot> slots_;  // by the texture's serial number
  // Shelf packing: pictures left to right along a shelf as high as its highest.
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool full_ = false;
};

}  // namespace engine

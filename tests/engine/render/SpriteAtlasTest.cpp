#include "engine/render/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace engine {
namespace {

struct Placed {
  float x0, y0, x1, y1;  // in texels of the atlas, its border included
};

Placed Where(const float* scale, const float* offset) {
  const float w = SpriteAtlas::kWidth, h = SpriteAtlas::kHeight;
  return {offset[0] * w - 1.f, offset[1] * h - 1.f, (offset[0] + scale[0]) * w + 1.f, (offset[1] + scale[1]) * h + 1.f};
}

// Pictures of mixed sizes until the atlas is full: each lies inside it, none overlaps another
// with its border, a full atlas refuses new ones and still finds those it holds.
TEST(SpriteAtlasTest, PlacesPicturesApartUntilFullThenRefusesNewOnes) {
  SpriteAtlas atlas;
  std::vector<std::unique_ptr<Texture>> pictures;
  std::vector<Placed> placed;
  float scale[2], offset[2];
  for (int i = 0; i < 200; ++i) {
    pictures.push_back(std::make_unique<Texture>(40 + (i * 37) % 121, 30 + (i * 53) % 131));
    if (!atlas.Place(*pictures.back(), scale, offset)) break;
    const Placed p = Where(scale, offset);
    EXPECT_GE(p.x0, 0.f);
    EXPECT_GE(p.y0, 0.f);
    EXPECT_LE(p.x1, SpriteAtlas::kWidth);
    EXPECT_LE(p.y1, SpriteAtlas::kHeight);
    for (const Placed& q : placed)
      EXPECT_FALSE(p.x0 < q.x1 && q.x0 < p.x1 && p.y0 < q.y1 && q.y0 < p.y1) << "picture " << i << " overlaps";
    placed.push_back(p);
  }
  ASSERT_LT(placed.size(), pictures.size()) << "never full";
  EXPECT_GT(placed.size(), 10u);
  Texture small(8, 8);
  EXPECT_FALSE(atlas.Place(small, scale, offset));
  EXPECT_TRUE(atlas.Place(*pictures.front(), scale, offset));
}

TEST(SpriteAtlasTest, RefusesWhatItCannotDrawAsItsOwnTextureWould) {
  Texture large(SpriteAtlas::kLargestSide + 1, 8), coverage(8, 8, Texture::Format::Alpha8), tiling(8, 8),
      mipmapped(8, 8), nearest(8, 8);
  tiling.wrap = Texture::Wrap::Repeat;
  mipmapped.mipmaps = true;
  nearest.filter = Texture::Filter::Nearest;
  SpriteAtlas atlas;
  float scale[2], offset[2];
  for (const Texture* t : {&large, &coverage, &tiling, &mipmapped, &nearest})
    EXPECT_FALSE(atlas.Place(*t, scale, offset)) << t->Width() << " x " << t->Height();
  EXPECT_EQ(atlas.Placed(), 0);
}

}  // namespace
}  // namespace engine

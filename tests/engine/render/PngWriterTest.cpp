#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/render/Image.h"

using engine::Image;

namespace {

// Written in one band or in several (the tallest), the file reads back as the same pixels.
TEST(PngWriter, PicturesReadBackPixelForPixel) {
  const std::pair<int, int> sizes[] = {{1, 1}, {3, 63}, {5, 130}, {720, 1280}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    Image picture(w, h);
    uint32_t state = 12345;
    for (uint8_t& b : picture.Pixels()) {
      state = state * 1664525u + 1013904223u;
      // Runs of one colour down the columns, and noise: both kinds of rows a screenshot holds.
      b = (state >> 28) < 4 ? static_cast<uint8_t>(state >> 20) : static_cast<uint8_t>(&b - picture.Pixels().data());
    }
    const std::string file = testing::TempDir() + "png_writer_" + std::to_string(w) + ".png";
    ASSERT_TRUE(picture.SavePng(file));
    Image back;
    std::string error;
    ASSERT_TRUE(Image::Load(file, back, &error)) << error;
    ASSERT_EQ(back.Width(), w);
    ASSERT_EQ(back.Height(), h);
    EXPECT_TRUE(back.Pixels() == picture.Pixels());
    std::remove(file.c_str());
  }
  EXPECT_FALSE(Image(2, 2).SavePng(testing::TempDir() + "no/such/folder/shot.png"));
  EXPECT_FALSE(Image().SavePng(testing::TempDir() + "empty.png"));
}

}  // namespace

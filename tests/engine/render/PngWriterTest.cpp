#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

// A picture written where a file already stands replaces what the name shows, whichever way the
// name leads to a file, and leaves nothing else behind in the folder.
TEST(PngWriter, WritingOverAFileReplacesWhatItsNameShows) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(testing::TempDir()) / ("png_writer_over_" + std::to_string(::getpid()));
  Image picture(4, 3);
  for (size_t i = 0; i < picture.Pixels().size(); ++i) picture.Pixels()[i] = static_cast<uint8_t>(i * 7);
  enum class Name { File, Link, SecondName };
  for (Name kind : {Name::File, Name::Link, Name::SecondName}) {
    SCOPED_TRACE(static_cast<int>(kind));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path old = folder / "old.png", shot = folder / "shot.png";
    std::ofstream(old, std::ios::binary) << "an older picture";
    if (kind == Name::File) fs::rename(old, shot);
    if (kind == Name::Link) fs::create_symlink(old, shot);
    if (kind == Name::SecondName) fs::create_hard_link(old, shot);
    ASSERT_TRUE(picture.SavePng(shot.string()));
    for (const fs::path& name : {old, shot}) {
      if (kind == Name::File && name == old) continue;
      Image back;
      std::string error;
      ASSERT_TRUE(Image::Load(name.string(), back, &error)) << name << ": " << error;
      EXPECT_TRUE(back.Pixels() == picture.Pixels()) << name;
    }
    if (kind == Name::Link) {
      EXPECT_TRUE(fs::is_symlink(shot));
    }
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, kind == Name::File ? 1u : 2u);
  }
  fs::remove_all(folder);
}

}  // namespace

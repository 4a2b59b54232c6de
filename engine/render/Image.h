#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// A picture in memory: 8-bit RGBA, rows from the top down (the order of a PNG file). Screenshots,
// image comparisons and picture loading share it; it needs no GL.
class Image {
 public:
  Image() = default;
  Image(int width, int height, Color fill = Color::Clear());

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  std::vector<uint8_t>& Pixels() { return pixels_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // The four bytes of a pixel, y counted from the top. No bounds check beyond an assertion.
  uint8_t* At(int x, int y) { return pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4; }
  const uint8_t* At(int x, int y) const { return pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4; }
  Color ColorAt(int x, int y) const;

  void FlipVertically();

  // A PNG file. False, with the reason in `error`, when unreadable.
  static bool Load(const std::string& path, Image& out, std::string* error = nullptr);
  // The size a PNG file's header gives, without decoding it. False, with the reason, when the
  // file is no picture we could decode.
  static bool ReadSize(const std::string& path, int& width, int& height, std::string* error = nullptr);
  static bool LoadFromMemory(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);
  bool SavePng(const std::string& path) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

// Turns `rows` rows of `rowBytes` bytes each upside down, in place.
void FlipRows(uint8_t* data, int rows, size_t rowBytes);

}  // namespace engine

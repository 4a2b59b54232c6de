/*
 * Fills, flips, reads and writes RGBA pictures held in memory. Both loaders check the size in the
 * header first, then let stb_image decode to four channels, and pass the result to one helper that
 * copies it into an Image and frees stb's buffer. Saving goes through PngWriter or
 * stb_image_write, depending on the build.
 */
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/render/PngWriter.h"

namespace engine {

namespace {
uint8_t ToByte(float v) {
  v = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);  // NaN falls through to 0 below
  // Adding a half rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Only NaN differs from
  // itself, and converting it to an integer would be undefined.
  return v == v ? static_cast<uint8_t>(v * 255.f + 0.5f) : 0;
}
}  // namespace

// Negative sides become 0, which gives an empty picture. The buffer is sized from the clamped
// members, so they must stay declared before pixels_.
Image::Image(int width, int height, Color fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(static_cast<size_t>(width_) * height_ * 4) {
  const uint8_t c[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], c, 4);
}

Color Image::ColorAt(int x, int y) const {
  const uint8_t* p = At(x, y);
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Image::FlipVertically() { FlipRows(pixels_.data(), height_, static_cast<size_t>(width_) * 4); }

void FlipRows(uint8_t* data, int rows, size_t rowBytes) {
  std::vector<uint8_t> tmp(rowBytes);
  // Swaps rows from both ends towards the middle. With 5 rows it swaps 0 with 4 and 1 with 3, and
  // row 2 stays; 0 or 1 rows need no swap.
  for (int y = 0; y < rows / 2; ++y) {
    uint8_t* a = data + static_cast<size_t>(y) * rowBytes;
    uint8_t* b = data + static_cast<size_t>(rows - 1 - y) * rowBytes;
    std::memcpy(tmp.data(), a, rowBytes);
    std::memcpy(a, b, rowBytes);
    std::memcpy(b, tmp.data(), rowBytes);
  }
}

// Takes ownership of stb's buffer. On failure `out` keeps its old contents.
static bool TakeDecoded(unsigned char* data, int w, int h, Image& out, std::string* error) {
  if (!data) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable picture";
    return false;
  }
  out = Image(w, h);
  // The byte count is w * h * 4, which matches the buffer only because both callers ask stb for 4
  // channels.
  std::memcpy(out.Pixels().data(), data, out.Pixels().size());
  stbi_image_free(data);
  return true;
}

namespace {
// A picture's header decides how much its decoding allocates; no picture of ours comes near this.
constexpr int kMaxPictureSide = 4096;

// The limit is inclusive: 4096 x 4096 passes and decodes to 64 MiB of RGBA.
bool SizeIsReasonable(int w, int h, std::string* error) {
  if (w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide) return true;
  if (error) *error = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels (at most " +
                      std::to_string(kMaxPictureSide) + " a side)";
  return false;
}
}  // namespace

bool Image::Load(const std::string& path, Image& out, std::string* error) {
  int w = 0, h = 0, n = 0;
  // A header that cannot be read is not refused here; the decode below then fails and supplies the
  // reason.
  if (stbi_info(path.c_str(), &w, &h, &n) && !SizeIsReasonable(w, h, error)) return false;
  // The flip setting is state inside stb, so it is set before each decode to keep rows top down.
  stbi_set_flip_vertically_on_load(0);
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);  // before w and h are read
  return TakeDecoded(data, w, h, out, error);
}

bool Image::ReadSize(const std::string& path, int& width, int& height, std::string* error) {
  int n = 0;
  if (!stbi_info(path.c_str(), &width, &height, &n)) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable picture";
    return false;
  }
  // Width and height are already written when an excessive size makes this return false.
  return SizeIsReasonable(width, height, error);
}

bool Image::LoadFromMemory(const uint8_t* data, size_t size, Image& out, std::string* error) {
  int w = 0, h = 0, n = 0;
  // stb takes the length as an int, so a larger size must be refused before the casts below.
  if (size > static_cast<size_t>(INT32_MAX)) {
    if (error) *error = "picture too large";
    return false;
  }
  if (stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n) && !SizeIsReasonable(w, h, error)) return false;
  stbi_set_flip_vertically_on_load(0);
  unsigned char* decoded = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  return TakeDecoded(decoded, w, h, out, error);
}

bool Image::SavePng(const std::string& path) const {
  if (Empty()) return false;
#ifdef TR_USE_ZLIB
  return PngWriter::Write(path, width_, height_, pixels_.data());
#else
  // Screenshots are written often and read by tools, not shipped: the quickest deflate and one
  // filter (the row above, good for rendered pictures) instead of trying all five per row.
  stbi_write_png_compression_level = 1;
  stbi_write_force_png_filter = 2;
  return stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4) != 0;
#endif
}

}  // namespace engine

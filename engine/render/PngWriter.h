#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Writes 8-bit RGBA pictures as PNG files through the system's zlib: the rows are filtered and
// compressed in bands on several threads at once, each band a deflate stream of its own that
// ends on a byte boundary, so that the bands join into one valid stream (a screenshot is written
// at every launch that takes one).
class PngWriter {
 public:
  // `pixels`: `height` rows of `width` RGBA pixels, top row first. False when the file cannot be
  // written whole.
  static bool Write(const std::string& path, int width, int height, const uint8_t* pixels);
};

}  // namespace engine

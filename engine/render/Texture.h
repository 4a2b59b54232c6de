#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"

namespace engine {

class Image;

// A picture the renderer samples. The pixels live on the CPU, bottom row first (GL's order, so
// texture coordinates grow upwards); the GL copy is made on first use by the renderer and again
// after MarkChanged, so loading and headless runs never need a GL context. A picture from a file
// knows only its size until it is first drawn or its pixels are read: then it is decoded, and
// once on the GPU its CPU copy is let go (decoded again should the context be lost).
class Texture : public virtual Asset {
 public:
  enum class Format : uint8_t { Rgba8, Alpha8 };  // Alpha8 samples as white with that alpha
  enum class Filter : uint8_t { Nearest, Linear };
  enum class Wrap : uint8_t { Clamp, Repeat };

  Texture() = default;
  Texture(int width, int height, Format format = Format::Rgba8);
  ~Texture() override;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::unique_ptr<Texture> FromImage(const Image& image);
  // Takes the image's size and pixels (RGBA).
  void SetImage(const Image& image);
  // Null, with the reason in `error`, when the file is no picture (its header is read at once).
  static std::unique_ptr<Texture> LoadFile(const std::string& path, std::string* error = nullptr);
  // Takes the picture in `path` as its pixels, decoded when first needed. False, with the
  // reason, when its header cannot be read.
  bool SetSourceFile(const std::string& path, std::string* error = nullptr);
  // Pixels of that size and format made by `make` when first needed, and let go once on the GPU
  // (made again should they be needed again).
  void SetPixelSource(int width, int height, Format format, std::function<void(std::vector<uint8_t>&)> make);
  // A 1 x 1 white texture: what an untextured material samples.
  static Texture& White();

  int Width() const { return width_; }
  int Height() const { return height_; }
  Format PixelFormat() const { return format_; }
  const std::vector<uint8_t>& Pixels() const {
    EnsurePixels();
    return pixels_;
  }
  // Whether the pixels hold memory now (a file's until it is uploaded).
  bool PixelsInMemory() const { return pixels_.capacity() != 0; }
  // How many picture files have been decoded in this run (headless runs decode none).
  static uint64_t FilesDecoded();
  // Whether the next upload into the current context must decode the picture file first.
  bool NeedsDecoding() const;
  // Decodes the picture file now, so that the upload finds its pixels: safe on another thread
  // while nothing else touches this texture. A failure leaves it to the upload to report.
  void DecodeAhead() const;
  void MarkChanged() { ++version_; }
  // Counts the changes: a copy of the pixels made at one version is stale at another.
  uint32_t Version() const { return version_; }
  // Unique to this texture within the run (an address may be reused by a later one).
  uint64_t Serial() const { return serial_; }
  // Lets the pixels go when they can be decoded or made again (a file's, a pixel source's): for
  // a copy that keeps what it needs, such as the sprite atlas.
  void ReleaseRemakeablePixels() const {
    if (!sourceFile_.empty() || pixelSource_) ReleasePixels();
  }
  // The pixels to change in place (made or decoded first); MarkChanged afterwards.
  std::vector<uint8_t>& EditPixels() {
    EnsurePixels();
    return pixels_;
  }
  // Whether every texel is fully opaque, so that drawing it at full alpha needs no blending:
  // decided from the pixels whenever they are decoded, made or set (false until then, and for
  // coverage textures).
  bool Opaque() const { return opaque_; }
  // A rectangle of texels all of one colour, texels [x0, x1) x [y0, y1) bottom row first, grown
  // from the middle texel: a panel's plain inside, which can be painted without reading the
  // texture. Decided with Opaque; empty (x1 <= x0) when there is none of at least 4 x 4.
  struct FlatArea {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint8_t rgba[4] = {0, 0, 0, 0};
  };
  const FlatArea& Flat() const { return flat_; }

  Filter filter = Filter::Linear;
  Wrap wrap = Wrap::Clamp;
  bool mipmaps = false;
  // With mipmaps and linear filtering: each pixel reads the one level nearest its size instead of
  // blending two, half the texture reads of a software rasteriser. The mesh shader leans its
  // choice to the larger level (see Renderer), so a surface stays as sharp as the blend showed it.
  bool nearestLevel = false;

  // Renderer only, with a GL context current: the GL texture name, uploaded when needed.
  unsigned GpuName();

 private:
  void ReleaseGpu();
  // Decodes the source file when its pixels are not in memory; a failure is logged once and
  // leaves them empty (drawn white).
  void EnsurePixels() const;
  bool DecodeFile(std::string& error) const;
  // Whether the pixels are still to be decoded from the source file (once, unless it failed).
  bool FileToDecode() const;
  void NoteOpacity() const;
  void NoteFlatArea() const;
  static uint64_t NextSerial();
  void ReleasePixels() const;
  int width_ = 0;
  int height_ = 0;
  Format format_ = Format::Rgba8;
  mutable std::vector<uint8_t> pixels_;
  std::string sourceFile_;  // empty: the pixels are its own, or pixelSource_'s
  std::function<void(std::vector<uint8_t>&)> pixelSource_;
  mutable bool decodeFailed_ = false;
  mutable bool opaque_ = false;
  mutable FlatArea flat_;
  uint32_t version_ = 1;
  uint64_t serial_ = NextSerial();
  unsigned gpuName_ = 0;
  uint32_t gpuVersion_ = 0;
  uint32_t gpuGeneration_ = 0;
};

}  // namespace engine

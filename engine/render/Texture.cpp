#include "engine/render/Texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GpuContext.h"
#include "engine/render/Image.h"

namespace engine {

Texture::Texture(int width, int height, Format format)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format) {
  pixels_.assign(static_cast<size_t>(width_) * height_ * (format == Format::Rgba8 ? 4 : 1), 0);
}

Texture::~Texture() { ReleaseGpu(); }

std::unique_ptr<Texture> Texture::FromImage(const Image& image) {
  auto t = std::make_unique<Texture>();
  t->SetImage(image);
  return t;
}

void Texture::SetImage(const Image& image) {
  sourceFile_.clear();
  pixelSource_ = nullptr;
  width_ = image.Width();
  height_ = image.Height();
  format_ = Format::Rgba8;
  // Images keep the top row first, textures the bottom row.
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
  const size_t row = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::memcpy(pixels_.data() + (height_ - 1 - y) * row, image.Pixels().data() + y * row, row);
  NoteOpacity();
  MarkChanged();
}

std::unique_ptr<Texture> Texture::LoadFile(const std::string& path, std::string* error) {
  auto t = std::make_unique<Texture>();
  if (!t->SetSourceFile(path, error)) return nullptr;
  t->id = path;
  return t;
}

namespace {
std::atomic<uint64_t> filesDecoded{0};

// Each texel the rounded mean of the 2 x 2 texels it covers one level up (edge texels repeat
// where a side is odd).
void HalveInto(const uint8_t* src, int sw, int sh, int channels, std::vector<uint8_t>& dst, int dw, int dh) {
  dst.resize(static_cast<size_t>(dw) * dh * channels);
  const size_t srcRow = static_cast<size_t>(sw) * channels;
  for (int y = 0; y < dh; ++y) {
    const uint8_t* r0 = src + std::min(2 * y, sh - 1) * srcRow;
    const uint8_t* r1 = src + std::min(2 * y + 1, sh - 1) * srcRow;
    uint8_t* out = dst.data() + static_cast<size_t>(y) * dw * channels;
    for (int x = 0; x < dw; ++x) {
      const size_t a = static_cast<size_t>(std::min(2 * x, sw - 1)) * channels;
      const size_t b = static_cast<size_t>(std::min(2 * x + 1, sw - 1)) * channels;
      for (int c = 0; c < channels; ++c)
        out[x * channels + c] = static_cast<uint8_t>((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) >> 2);
    }
  }
}

// Uploads level 0 from `pixels` and, with `mipmaps`, every smaller level made on the CPU: GL's own
// mipmap generation builds a blit shader per format, which on a CPU rasteriser was half of the
// launch. A sized format gets its whole chain of levels at once (defined one by one, the levels
// were copied into a new chain when first drawn); luminance-alpha cannot, so it takes them singly.
void UploadLevels(unsigned internalFormat, unsigned format, int channels, int w, int h, const uint8_t* pixels,
                  bool mipmaps) {
  const bool sized = internalFormat != GL_LUMINANCE_ALPHA;
  int count = 1;
  if (mipmaps)
    for (int side = std::max(w, h); side > 1; side /= 2) ++count;
  if (sized) glTexStorage2D(GL_TEXTURE_2D, count, internalFormat, w, h);
  auto put = [&](int level, int lw, int lh, const uint8_t* data) {
    if (sized)
      glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, lw, lh, format, GL_UNSIGNED_BYTE, data);
    else
      glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(internalFormat), lw, lh, 0, format, GL_UNSIGNED_BYTE,
                   data);
  };
  put(0, w, h, pixels);
  std::vector<uint8_t> levels[2];
  const uint8_t* src = pixels;
  for (int level = 1; level < count; ++level) {
    const int dw = std::max(w / 2, 1), dh = std::max(h / 2, 1);
    std::vector<uint8_t>& dst = levels[level % 2];
    HalveInto(src, w, h, channels, dst, dw, dh);
    put(level, dw, dh, dst.data());
    src = dst.data();
    w = dw;
    h = dh;
  }
}
}  // namespace

uint64_t Texture::FilesDecoded() { return filesDecoded.load(); }

bool Texture::SetSourceFile(const std::string& path, std::string* error) {
  int w = 0, h = 0;
  if (!Image::ReadSize(path, w, h, error)) return false;
  width_ = w;
  height_ = h;
  format_ = Format::Rgba8;
  ReleasePixels();
  opaque_ = false;
  flat_ = FlatArea{};
  pixelSource_ = nullptr;
  sourceFile_ = path;
  decodeFailed_ = false;
  MarkChanged();
  return true;
}

void Texture::SetPixelSource(int width, int height, Format format, std::function<void(std::vector<uint8_t>&)> make) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  format_ = format;
  ReleasePixels();
  opaque_ = false;
  flat_ = FlatArea{};
  sourceFile_.clear();
  pixelSource_ = std::move(make);
  MarkChanged();
}

// Assigning an empty vector keeps its buffer: swap it out so that the memory goes.
void Texture::ReleasePixels() const { std::vector<uint8_t>().swap(pixels_); }

void Texture::EnsurePixels() const {
  if (pixelSource_ && pixels_.empty()) {
    pixelSource_(pixels_);
    const size_t size = static_cast<size_t>(width_) * height_ * (format_ == Format::Rgba8 ? 4 : 1);
    if (pixels_.size() != size) pixels_.assign(size, 0);  // never read past what it made
    NoteOpacity();
    return;
  }
  std::string error;
  if (FileToDecode() && !DecodeFile(error)) {
    Log::Error("Picture {0} could not be decoded: {1}", sourceFile_, error);
    decodeFailed_ = true;
  }
}

uint64_t Texture::NextSerial() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

bool Texture::FileToDecode() const { return !sourceFile_.empty() && pixels_.empty() && !decodeFailed_; }

void Texture::NoteOpacity() const {
  bool opaque = format_ == Format::Rgba8 && !pixels_.empty();
  for (size_t i = 3; opaque && i < pixels_.size(); i += 4) opaque = pixels_[i] == 255;
  opaque_ = opaque;
  NoteFlatArea();
}

void Texture::NoteFlatArea() const {
  flat_ = FlatArea{};
  constexpr int kLeast = 4;
  if (format_ != Format::Rgba8 || width_ < kLeast || height_ < kLeast ||
      pixels_.size() != static_cast<size_t>(width_) * height_ * 4)
    return;
  const uint8_t* middle = &pixels_[(static_cast<size_t>(height_ / 2) * width_ + width_ / 2) * 4];
  auto same = [&](int x0, int y0, int x1, int y1) {  // every texel of [x0, x1) x [y0, y1)
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (std::memcmp(&pixels_[(static_cast<size_t>(y) * width_ + x) * 4], middle, 4) != 0) return false;
    return true;
  };
  // Each side in turn moves out by a row or column while that is all of the colour. A side that
  // met another colour stays: its row only grows, so it keeps that texel. Each texel inside is
  // read once, a launch decodes the large pictures.
  FlatArea a;
  a.x0 = width_ / 2;
  a.y0 = height_ / 2;
  a.x1 = a.x0 + 1;
  a.y1 = a.y0 + 1;
  bool open[4] = {true, true, true, true};  // left, right, bottom, top
  while (open[0] || open[1] || open[2] || open[3]) {
    open[0] = open[0] && a.x0 > 0 && same(a.x0 - 1, a.y0, a.x0, a.y1);
    if (open[0]) --a.x0;
    open[1] = open[1] && a.x1 < width_ && same(a.x1, a.y0, a.x1 + 1, a.y1);
    if (open[1]) ++a.x1;
    open[2] = open[2] && a.y0 > 0 && same(a.x0, a.y0 - 1, a.x1, a.y0);
    if (open[2]) --a.y0;
    open[3] = open[3] && a.y1 < height_ && same(a.x0, a.y1, a.x1, a.y1 + 1);
    if (open[3]) ++a.y1;
  }
  if (a.x1 - a.x0 < kLeast || a.y1 - a.y0 < kLeast) return;
  std::memcpy(a.rgba, middle, 4);
  flat_ = a;
}

bool Texture::DecodeFile(std::string& error) const {
  Image image;
  if (!Image::Load(sourceFile_, image, &error) || image.Width() != width_ || image.Height() != height_) {
    if (error.empty()) error = "its size changed";
    return false;
  }
  ++filesDecoded;
  // Turned in place and taken over: a second copy of a large picture would only raise the peak.
  image.FlipVertically();
  pixels_ = std::move(image.Pixels());
  NoteOpacity();
  return true;
}

bool Texture::NeedsDecoding() const {
  const bool uploaded = gpuName_ && GpuContext::Holds(gpuGeneration_) && gpuVersion_ == version_;
  return !uploaded && FileToDecode();
}

void Texture::DecodeAhead() const {
  std::string error;
  if (FileToDecode()) DecodeFile(error);
}

Texture& Texture::White() {
  static Texture* white = [] {
    auto* t = new Texture(1, 1);  // never freed: outlives every context and renderer
    std::fill(t->pixels_.begin(), t->pixels_.end(), uint8_t{255});
    t->NoteOpacity();
    t->id = "texture:white";
    return t;
  }();
  return *white;
}

void Texture::ReleaseGpu() {
  if (gpuName_ && GpuContext::Holds(gpuGeneration_)) glDeleteTextures(1, &gpuName_);
  gpuName_ = 0;
  gpuVersion_ = 0;
}

unsigned Texture::GpuName() {
  if (!GpuContext::Live()) return 0;
  if (gpuName_ && gpuGeneration_ != GpuContext::Generation()) gpuName_ = 0;  // its context is gone
  if (gpuName_ && gpuVersion_ == version_) return gpuName_;
  // A texture's storage is fixed once made: a changed picture takes a new name.
  if (gpuName_) glDeleteTextures(1, &gpuName_);
  glGenTextures(1, &gpuName_);
  gpuGeneration_ = GpuContext::Generation();
  gpuVersion_ = version_;
  glBindTexture(GL_TEXTURE_2D, gpuName_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  EnsurePixels();
  const int w = std::max(width_, 1), h = std::max(height_, 1);
  const bool blank = width_ <= 0 || height_ <= 0 || pixels_.empty();
  if (blank) {
    const uint8_t white[4] = {255, 255, 255, 255};
    UploadLevels(GL_RGBA8, GL_RGBA, 4, 1, 1, white, mipmaps);
  } else if (format_ == Format::Rgba8) {
    UploadLevels(GL_RGBA8, GL_RGBA, 4, w, h, pixels_.data(), mipmaps);
  } else {
    // Coverage must sample as white with that alpha, so that text and pictures share one shader.
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no swizzles: luminance-alpha with full luminance.
    std::vector<uint8_t> la(pixels_.size() * 2);
    for (size_t i = 0; i < pixels_.size(); ++i) {
      la[i * 2] = 255;
      la[i * 2 + 1] = pixels_[i];
    }
    UploadLevels(GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, 2, w, h, la.data(), mipmaps);
#else
    // One byte a texel, swizzled to (1, 1, 1, coverage): half of luminance-alpha's memory.
    UploadLevels(GL_R8, GL_RED, 1, w, h, pixels_.data(), mipmaps);
#endif
  }
#ifndef __EMSCRIPTEN__
  const bool coverage = format_ == Format::Alpha8 && !blank;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, coverage ? GL_ONE : GL_RED);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, coverage ? GL_ONE : GL_GREEN);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, coverage ? GL_ONE : GL_BLUE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, coverage ? GL_RED : GL_ALPHA);
#endif
  const GLint mag = filter == Filter::Nearest ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  if (mipmaps)
    min = filter == Filter::Nearest ? GL_NEAREST_MIPMAP_NEAREST
                                    : (nearestLevel ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  const GLint wrapMode = wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode);
  ReleaseRemakeablePixels();  // made again should they be needed again
  return gpuName_;
}

}  // namespace engine

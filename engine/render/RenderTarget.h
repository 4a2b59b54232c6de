#pragma once

namespace engine {

class Image;

// An off-screen framebuffer with colour (RGBA8) and depth, to render into and read back.
// Needs a GL context.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // (Re)makes the buffers at this size; false when GL refuses it.
  bool Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  unsigned Framebuffer() const { return framebuffer_; }
  // The colour buffer as an image, top row first.
  bool Read(Image& out) const;
  // Waits until everything drawn so far is done, as a window's swap would (for timings).
  void Finish() const;

 private:
  void Release();
  int width_ = 0, height_ = 0;
  unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
  unsigned generation_ = 0;
};

}  // namespace engine

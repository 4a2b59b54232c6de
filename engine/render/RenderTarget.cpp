/*
 * Owns one framebuffer with a colour and a depth renderbuffer, and copies its colour into an
 * Image. Resize must succeed before Read has anything to return; both compare the stored
 * generation with the live context's, since GL names mean nothing in another context. A zero
 * framebuffer name marks the target as empty.
 */
#include "engine/render/RenderTarget.h"

#include <GLES3/gl3.h>

#include "engine/render/GpuContext.h"
#include "engine/render/Image.h"

namespace engine {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
  // Without the generation test, stale names could delete objects that a newer context gave the
  // same numbers.
  if (framebuffer_ && GpuContext::Holds(generation_)) {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
  }
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

bool RenderTarget::Resize(int width, int height) {
  if (!GpuContext::Live() || width <= 0 || height <= 0) return false;
  if (framebuffer_ && generation_ == GpuContext::Generation() && width == width_ && height == height_) return true;
  // Must run before the new generation is stored, as it checks the old names against the old one.
  Release();
  generation_ = GpuContext::Generation();
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Leaves the default framebuffer bound, so callers bind Framebuffer() themselves before drawing.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Release();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

bool RenderTarget::Read(Image& out) const {
  if (!framebuffer_ || !GpuContext::Live() || generation_ != GpuContext::Generation()) return false;
  // Reached only past the checks: on false, out is untouched.
  out = Image(width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.Pixels().data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  out.FlipVertically();  // GL reads the bottom row first
  return true;
}

void RenderTarget::Finish() const {
  if (GpuContext::Live()) glFinish();
}

}  // namespace engine

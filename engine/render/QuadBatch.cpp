#include "engine/render/QuadBatch.h"

#include <GLES3/gl3.h>

#include <cstddef>

#include "engine/render/GpuContext.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
uint8_t Byte(float v) {
  if (!(v > 0.f)) return 0;
  if (v >= 1.f) return 255;
  return static_cast<uint8_t>(v * 255.f + 0.5f);
}
// A vertex array over `buffer` of Vertex: positions at location 0, colours at 2, uvs at `uvAt`.
unsigned MakeVertexArray(unsigned buffer, int uvAt) {
  unsigned vao = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const GLsizei stride = sizeof(QuadBatch::Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadBatch::Vertex, x)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(QuadBatch::Vertex, r)));
  glEnableVertexAttribArray(uvAt);
  glVertexAttribPointer(uvAt, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadBatch::Vertex, u)));
  return vao;
}
}  // namespace

QuadBatch::~QuadBatch() {
  if (vao_ && GpuContext::Holds(generation_)) {
    glDeleteVertexArrays(1, &vao_);
    if (plainVao_) glDeleteVertexArrays(1, &plainVao_);
    glDeleteBuffers(1, &vbo_);
    if (nearestSampler_) glDeleteSamplers(1, &nearestSampler_);
  }
}

QuadBatch::Vertex QuadBatch::MakeVertex(float x, float y, float z, float u, float v, const Color& c) {
  return {x, y, z, u, v, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

void QuadBatch::Begin(const ShaderProgram& program, const Matrix4x4& viewProjection, PlainProgram plain) {
  Flush();
  if (vao_ && generation_ != GpuContext::Generation()) vao_ = vbo_ = nearestSampler_ = plainVao_ = 0;
  if (!vao_) {
    generation_ = GpuContext::Generation();
    glGenBuffers(1, &vbo_);
    vao_ = MakeVertexArray(vbo_, 1);
  }
  program.Use();
  glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, viewProjection.m);
  program_ = &program;
  plainInUse_ = false;
  plain_ = plain;
  viewProjection_ = viewProjection;
  texture_ = 0;
  nearest_ = false;
}

bool QuadBatch::UsePlain() {
  const ShaderProgram* p = plain_ ? plain_() : nullptr;
  if (!p) return false;
  if (!plainVao_) plainVao_ = MakeVertexArray(vbo_, 3);  // where the mesh shaders read uvs
  // Until the batch's own program is needed again: plain runs in a row switch once.
  if (!plainInUse_) {
    p->Use();
    glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, viewProjection_.m);
    glUniform4f(p->color, 1.f, 1.f, 1.f, 1.f);
    glUniform4f(p->uvTransform, 1.f, 1.f, 0.f, 0.f);
    // The per-instance model matrix the vertex arrays leave out: the identity (the vertices are
    // where they are drawn already); the normals are not read.
    for (int c = 0; c < 4; ++c) glVertexAttrib4f(4 + c, c == 0, c == 1, c == 2, c == 3);
    plainInUse_ = true;
  }
  glBindVertexArray(plainVao_);
  return true;
}

void QuadBatch::UseOwn() {
  // Its uniforms are its own and were set at Begin: a switch back needs none again.
  if (plainInUse_) program_->Use();
  plainInUse_ = false;
  glBindVertexArray(vao_);
}

void QuadBatch::SetTexture(unsigned texture) {
  if (texture == texture_) return;
  if (!triangles_.empty()) Flush();
  texture_ = texture;
}

void QuadBatch::SetNearest(bool nearest) {
  if (nearest == nearest_) return;
  if (!triangles_.empty()) Flush();
  nearest_ = nearest;
}

void QuadBatch::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  triangles_.push_back(a);
  triangles_.push_back(b);
  triangles_.push_back(c);
}

void QuadBatch::AddTriangles(const Vertex* vertices, size_t count) {
  triangles_.insert(triangles_.end(), vertices, vertices + count / 3 * 3);
}

void QuadBatch::AddLine(const Vertex& a, const Vertex& b) {
  lines_.push_back(a);
  lines_.push_back(b);
}

void QuadBatch::Upload(const std::vector<Vertex>& vertices) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A fresh store of just this size each time, so that the driver never waits for the previous
  // draw to finish, and the stores the frame's draws still hold are no larger than their vertices.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STREAM_DRAW);
}

void QuadBatch::Flush() {
  if (!vao_ || (triangles_.empty() && lines_.empty())) {
    triangles_.clear();
    lines_.clear();
    return;
  }
  glActiveTexture(GL_TEXTURE0);
  if (!triangles_.empty() && texture_ == 0 && plain_ && UsePlain()) {
    Upload(triangles_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles_.size()));
    ++drawCalls_;
    triangles_.clear();
  }
  if (triangles_.empty() && lines_.empty()) return;
  UseOwn();
  if (!triangles_.empty()) {
    glBindTexture(GL_TEXTURE_2D, texture_ ? texture_ : Texture::White().GpuName());
    if (nearest_) {
      // A sampler object overrides the texture's own filter without touching it (one GL object,
      // no shader of its own).
      if (!nearestSampler_) {
        glGenSamplers(1, &nearestSampler_);
        glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      }
      glBindSampler(0, nearestSampler_);
    }
    Upload(triangles_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles_.size()));
    if (nearest_) glBindSampler(0, 0);
    ++drawCalls_;
    triangles_.clear();
  }
  if (!lines_.empty()) {
    glBindTexture(GL_TEXTURE_2D, Texture::White().GpuName());
    Upload(lines_);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines_.size()));
    ++drawCalls_;
    lines_.clear();
  }
}

}  // namespace engine

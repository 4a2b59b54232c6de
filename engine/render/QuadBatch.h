#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"

namespace engine {

class ShaderProgram;

// Streams textured, coloured triangles (sprites, text, UI) and lines with one shader, one
// buffer and as few draw calls as texture changes allow. The vertex storage is reused from frame
// to frame: a steady frame allocates nothing. Needs a GL context.
class QuadBatch {
 public:
  struct Vertex {
    float x, y, z;
    float u, v;
    uint8_t r, g, b, a;
  };

  QuadBatch() = default;
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  // Where untextured triangles may go instead: a program that takes the mesh shaders' inputs
  // and paints vertex colour x `uColor` (null when it does not build).
  using PlainProgram = const ShaderProgram* (*)();

  // Starts drawing with `viewProjection`; what was pending is drawn first. With `plain`, the
  // triangles of texture 0 are drawn with its program, asked for when first needed: the same
  // colours as sampling white, without a texture read for every pixel.
  void Begin(const ShaderProgram& program, const Matrix4x4& viewProjection, PlainProgram plain = nullptr);
  // Later triangles sample `texture` (a GL name; 0 for white).
  void SetTexture(unsigned texture);
  // Later triangles sample the nearest texel instead of the texture's own filter: for pictures
  // shown texel for pixel, where both give the same colour and the nearest is one read instead
  // of four. Off again at Begin.
  void SetNearest(bool nearest);
  void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
  // Whole triangles, three vertices each.
  void AddTriangles(const Vertex* vertices, size_t count);
  void AddLine(const Vertex& a, const Vertex& b);
  // Draws what is pending.
  void Flush();
  int DrawCalls() const { return drawCalls_; }
  void ResetCounters() { drawCalls_ = 0; }

  static Vertex MakeVertex(float x, float y, float z, float u, float v, const Color& c);

 private:
  void Upload(const std::vector<Vertex>& vertices);
  // Makes the plain program current for the pending triangles; false when it does not build.
  bool UsePlain();
  // Makes the batch's own program and vertices current again.
  void UseOwn();
  std::vector<Vertex> triangles_;
  std::vector<Vertex> lines_;
  unsigned texture_ = 0;
  bool nearest_ = false;
  const ShaderProgram* program_ = nullptr;
  PlainProgram plain_ = nullptr;
  bool plainInUse_ = false;  // the plain program is current, not program_
  Matrix4x4 viewProjection_;
  unsigned vao_ = 0, vbo_ = 0;
  unsigned plainVao_ = 0;  // the same vertices as the mesh shaders read them
  unsigned nearestSampler_ = 0;
  unsigned generation_ = 0;
  int drawCalls_ = 0;
};

}  // namespace engine

#include "engine/render/Mesh.h"

#include <GLES3/gl3.h>

#include <cstddef>

#include "engine/render/GpuContext.h"

namespace engine {

Mesh::Mesh(const Mesh& other)
    : Asset(other), vertices(other.vertices), indices(other.indices), subMeshes(other.subMeshes), bounds_(other.bounds_),
      opaqueColors_(other.opaqueColors_) {}

Mesh::~Mesh() { ReleaseGpu(); }

void Mesh::RecalculateBounds() {
  bounds_ = Bounds{};
  opaqueColors_ = true;
  for (const MeshVertex& v : vertices) {
    bounds_.Encapsulate(v.position);
    opaqueColors_ = opaqueColors_ && v.color.a >= 1.f;
  }
}

void Mesh::RecalculateNormals() {
  for (MeshVertex& v : vertices) v.normal = Vector3::Zero();
  const size_t n = vertices.size();
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    // The cross product's length is twice the area: larger faces weigh more.
    const Vector3 face = Vector3::Cross(vertices[b].position - vertices[a].position,
                                        vertices[c].position - vertices[a].position);
    vertices[a].normal += face;
    vertices[b].normal += face;
    vertices[c].normal += face;
  }
  for (MeshVertex& v : vertices) v.normal = v.normal.Normalized();
}

void Mesh::MarkChanged() {
  RecalculateBounds();
  ++version_;
}

SubMesh Mesh::GetSubMesh(int index) const {
  if (subMeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
  if (index < 0) index = 0;
  if (index >= static_cast<int>(subMeshes.size())) index = static_cast<int>(subMeshes.size()) - 1;
  return subMeshes[index];
}

void Mesh::ReleaseGpu() {
  if (vao_ && GpuContext::Live() && gpuGeneration_ == GpuContext::Generation()) {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
  }
  vao_ = vbo_ = ibo_ = 0;
  gpuVersion_ = 0;
}

bool Mesh::BindForDrawing() {
  if (!GpuContext::Live() || vertices.empty() || indices.empty()) return false;
  if (vao_ && gpuGeneration_ != GpuContext::Generation()) vao_ = vbo_ = ibo_ = 0;  // its context is gone
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    gpuGeneration_ = GpuContext::Generation();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  } else {
    glBindVertexArray(vao_);
  }
  if (gpuVersion_ != version_) {
    gpuVersion_ = version_;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  }
  return true;
}

}  // namespace engine

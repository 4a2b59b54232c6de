#include "engine/render/Mesh.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/render/GpuContext.h"

namespace engine {

Mesh::Mesh(const Mesh& other)
    : Asset(other), vertices(other.vertices), indices(other.indices), subMeshes(other.subMeshes), bounds_(other.bounds_),
      opaqueColors_(other.opaqueColors_), flatAxis_(other.flatAxis_) {}

Mesh::~Mesh() { ReleaseGpu(); }

void Mesh::RecalculateBounds() {
  bounds_ = Bounds{};
  opaqueColors_ = true;
  for (const MeshVertex& v : vertices) {
    bounds_.Encapsulate(v.position);
    opaqueColors_ = opaqueColors_ && v.color.a >= 1.f;
  }
  flatAxis_ = FindFilledRectangle();
}

namespace {

// Whether two triangles (corners in the plane, each turned the same way) share no inner point:
// some edge of one is a line with all of the other on its far side (to a tolerance).
bool Disjoint(const double (*p)[2], const double (*q)[2], double tolerance) {
  for (int pass = 0; pass < 2; ++pass, std::swap(p, q))
    for (int e = 0; e < 3; ++e) {
      const double* a = p[e];
      const double* b = p[(e + 1) % 3];
      const double nx = b[1] - a[1], ny = a[0] - b[0];  // points out of a counter-clockwise triangle
      const double length = std::sqrt(nx * nx + ny * ny);
      if (!(length > 0.0)) continue;
      bool apart = true;
      for (int k = 0; k < 3 && apart; ++k) apart = ((q[k][0] - a[0]) * nx + (q[k][1] - a[1]) * ny) / length >= -tolerance;
      if (apart) return true;
    }
  return false;
}

}  // namespace

int Mesh::FindFilledRectangle() const {
  // Pairs of triangles are compared (those whose boxes meet): a bound on the count keeps it quick.
  constexpr size_t kMostTriangles = 512;
  if (vertices.empty() || indices.empty() || indices.size() % 3 || indices.size() > kMostTriangles * 3) return -1;
  const MeshVertex& first = vertices.front();
  for (const MeshVertex& v : vertices)
    if (!(v.normal == first.normal) || !(v.color == first.color)) return -1;
  const Vector3 size = bounds_.Size();
  const float s[3] = {size.x, size.y, size.z};
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (s[a] < s[axis]) axis = a;
  const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
  const float width = s[ua], height = s[va];
  if (!(s[axis] <= 1e-6f * std::max(width, height)) || !(width > 0.f) || !(height > 0.f)) return -1;
  // The triangles in the rectangle's plane, each turned towards the normal's side (a triangle
  // turned away is culled, leaving a hole), none overlapping another, and together as large as
  // the rectangle: then they cover all of it.
  const double facing = first.normal[axis];
  if (facing == 0.0) return -1;
  const double rectangle = static_cast<double>(width) * height;
  const double tolerance = 1e-5 * std::max(width, height);
  struct Flat {
    double corners[3][2];
    double box[4];
  };
  std::vector<Flat> flats(indices.size() / 3);
  double area = 0.0;
  for (size_t t = 0; t < flats.size(); ++t) {
    Flat& f = flats[t];
    for (int k = 0; k < 3; ++k) {
      const uint32_t index = indices[t * 3 + k];
      if (index >= vertices.size()) return -1;
      f.corners[k][0] = vertices[index].position[ua];
      f.corners[k][1] = vertices[index].position[va];
    }
    const double(*c)[2] = f.corners;
    const double twice = (c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[1][1] - c[0][1]) * (c[2][0] - c[0][0]);
    if (!(twice * facing > 0.0)) return -1;
    // Counter-clockwise in the plane, so that one edge test serves every triangle.
    if (twice < 0.0) std::swap(f.corners[1], f.corners[2]);
    area += 0.5 * std::fabs(twice);
    f.box[0] = std::min({c[0][0], c[1][0], c[2][0]});
    f.box[1] = std::min({c[0][1], c[1][1], c[2][1]});
    f.box[2] = std::max({c[0][0], c[1][0], c[2][0]});
    f.box[3] = std::max({c[0][1], c[1][1], c[2][1]});
    for (size_t o = 0; o < t; ++o) {
      const double* b = flats[o].box;
      const bool apart = f.box[0] >= b[2] - tolerance || b[0] >= f.box[2] - tolerance || f.box[1] >= b[3] - tolerance ||
                         b[1] >= f.box[3] - tolerance;
      if (!apart && !Disjoint(f.corners, flats[o].corners, tolerance)) return -1;
    }
  }
  return std::fabs(area - rectangle) <= 1e-4 * rectangle ? axis : -1;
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
  if (vao_ && GpuContext::Holds(gpuGeneration_)) {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
  }
  vao_ = vbo_ = ibo_ = 0;
  gpuVersion_ = 0;
  gpuStretches_ = 0;
  flatParts_.clear();
}

std::vector<uint32_t> Mesh::FlatFirstIndices(std::vector<FlatPart>& flatParts, const float* gram) const {
  flatParts.clear();
  std::vector<uint32_t> out = indices;
  const uint32_t total = static_cast<uint32_t>(indices.size());
  std::vector<SubMesh> parts = subMeshes;
  if (parts.empty()) parts.push_back({0, total});
  std::sort(parts.begin(), parts.end(), [](const SubMesh& a, const SubMesh& b) { return a.firstIndex < b.firstIndex; });
  // Triangles are only moved within parts that are whole triangles and apart from each other.
  uint32_t end = 0;
  for (const SubMesh& p : parts) {
    if (p.firstIndex < end || p.firstIndex % 3 || p.indexCount % 3 || p.firstIndex > total ||
        p.indexCount > total - p.firstIndex)
      return out;
    end = p.firstIndex + p.indexCount;
  }
  const size_t n = vertices.size();
  // 0 flat, 1 gently curved, 2 curved.
  auto kind = [&](const uint32_t* t) {
    if (t[0] >= n || t[1] >= n || t[2] >= n) return 2;
    const Vector3 &a = vertices[t[0]].normal, &b = vertices[t[1]].normal, &c = vertices[t[2]].normal;
    if (a == b && a == c) return 0;
    // p . q after the normal matrix: p' G q.
    auto dot = [&](const Vector3& p, const Vector3& q) {
      if (!gram) return Vector3::Dot(p, q);
      const float* g = gram;
      return p.x * (g[0] * q.x + g[1] * q.y + g[2] * q.z) + p.y * (g[1] * q.x + g[3] * q.y + g[4] * q.z) +
             p.z * (g[2] * q.x + g[4] * q.y + g[5] * q.z);
    };
    auto near = [&](const Vector3& p, const Vector3& q) {
      const float pp = dot(p, p), qq = dot(q, q);
      const float pq = dot(p, q);
      // cos >= kGentleCosine, without a square root; false for a zero normal.
      return pq > 0.f && pq * pq >= kGentleCosine * kGentleCosine * pp * qq;
    };
    return near(a, b) && near(b, c) && near(a, c) ? 1 : 2;
  };
  for (const SubMesh& p : parts) {
    uint32_t at = p.firstIndex;
    uint32_t ends[3] = {};
    for (int pass = 0; pass < 3; ++pass) {
      for (uint32_t i = p.firstIndex; i < p.firstIndex + p.indexCount; i += 3) {
        if (kind(&indices[i]) != pass) continue;
        std::copy(&indices[i], &indices[i] + 3, &out[at]);
        at += 3;
      }
      ends[pass] = at;
    }
    flatParts.push_back({p, ends[0] - p.firstIndex, ends[1] - p.firstIndex});
  }
  return out;
}

uint32_t Mesh::FlatIndexCount(const SubMesh& part) const {
  for (const FlatPart& f : flatParts_)
    if (f.part.firstIndex == part.firstIndex && f.part.indexCount == part.indexCount) return f.flatIndices;
  return 0;
}

uint32_t Mesh::GentleIndexCount(const SubMesh& part, int ordering) const {
  // A stretch not in the GL copy (the mesh changed since it was asked for): the flat ones only.
  if (ordering < 0 || (ordering > 0 && static_cast<size_t>(ordering) > gpuStretches_)) return FlatIndexCount(part);
  for (const FlatPart& f : ordering > 0 ? stretches_[ordering - 1].parts : flatParts_)
    if (f.part.firstIndex == part.firstIndex && f.part.indexCount == part.indexCount) return f.gentleIndices;
  return 0;
}

uint32_t Mesh::OrderingStart(int ordering) const {
  return ordering > 0 && static_cast<size_t>(ordering) <= gpuStretches_ ? stretches_[ordering - 1].start : 0;
}

int Mesh::StretchedOrdering(const float gram[6]) {
  if (stretchVersion_ != version_) {
    stretches_.clear();
    stretchVersion_ = version_;
  }
  // A stretch keeps flat triangles flat: a mesh of flat triangles only (a box, which the water
  // stretches as it fills) needs no ordering of its own per stretch.
  if (gpuVersion_ == version_ &&
      std::all_of(flatParts_.begin(), flatParts_.end(),
                  [](const FlatPart& f) { return f.flatIndices == f.part.indexCount; }))
    return 0;
  // The same stretch to a part in ten thousand (one scale in content is one stretch).
  for (size_t i = 0; i < stretches_.size(); ++i) {
    bool same = true;
    for (int k = 0; k < 6 && same; ++k) same = std::fabs(stretches_[i].gram[k] - gram[k]) <= 1e-4f;
    if (same) return static_cast<int>(i) + 1;
  }
  if (stretches_.size() >= kMostStretches) return -1;
  Stretch s;
  std::copy(gram, gram + 6, s.gram);
  s.indices = FlatFirstIndices(s.parts, gram);
  stretches_.push_back(std::move(s));
  return static_cast<int>(stretches_.size());
}

bool Mesh::BindForDrawing() {
  if (!GpuContext::Live() || vertices.empty() || indices.empty()) return false;
  if (vao_ && gpuGeneration_ != GpuContext::Generation()) {  // its context is gone
    vao_ = vbo_ = ibo_ = 0;
    gpuVersion_ = 0;
  }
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
  if (stretchVersion_ != version_) stretches_.clear();
  if (gpuVersion_ != version_ || gpuStretches_ != stretches_.size()) {
    if (gpuVersion_ != version_) {
      glBindBuffer(GL_ARRAY_BUFFER, vbo_);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                   GL_STATIC_DRAW);
    }
    gpuVersion_ = version_;
    // The own ordering, then each stretch's after it.
    std::vector<uint32_t> ordered = FlatFirstIndices(flatParts_);
    for (Stretch& s : stretches_) {
      s.start = static_cast<uint32_t>(ordered.size());
      ordered.insert(ordered.end(), s.indices.begin(), s.indices.end());
    }
    gpuStretches_ = stretches_.size();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ordered.size() * sizeof(uint32_t)), ordered.data(),
                 GL_STATIC_DRAW);
  }
  return true;
}

}  // namespace engine

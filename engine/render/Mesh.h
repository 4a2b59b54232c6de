#pragma once
#include <cstdint>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Bounds.h"

namespace engine {

// One vertex as the mesh shaders take it.
struct MeshVertex {
  Vector3 position;
  Vector3 normal;
  Color color = Color::White();
  Vector2 uv;
};

// A range of a mesh's indices drawn with one material (a renderer's material i draws part i).
struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// Triangles on the CPU: vertices, indices (three per triangle, counter-clockwise seen from the
// front) and parts. The GL copy is made by the renderer on first use and again after
// MarkChanged. Built-in shapes come from MeshShapes ("mesh:box", ...).
class Mesh : public Asset {
 public:
  Mesh() = default;
  ~Mesh() override;
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;

  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  // Empty: one part of every index.
  std::vector<SubMesh> subMeshes;

  const Bounds& GetBounds() const { return bounds_; }
  // Whether every vertex colour is opaque (as of the last bounds: kept with them).
  bool OpaqueVertexColors() const { return opaqueColors_; }
  // Whether the mesh is one flat rectangle of one colour: every vertex of one normal and one
  // colour, the bounds flat along `FlatAxis`, and up to 512 triangles, all facing the normal's
  // way and none overlapping another, whose areas add up to the rectangle's (as of the last
  // bounds: kept with them).
  bool FilledRectangle() const { return flatAxis_ >= 0; }
  int FlatAxis() const { return flatAxis_; }
  void RecalculateBounds();
  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  // After editing: bounds again and a new GL copy.
  void MarkChanged();
  int SubMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
  SubMesh GetSubMesh(int index) const;
  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }

  // Renderer only, with a GL context current: binds the vertex array, uploading when needed.
  // False when there is nothing to draw.
  bool BindForDrawing();
  // Renderer only, after BindForDrawing: how many of the part's first indices in the GL copy
  // make flat triangles (one normal at all three corners, so lit alike at every point); 0 for a
  // range that is not one of the parts.
  uint32_t FlatIndexCount(const SubMesh& part) const;
  // The same for the flat and the gently curved triangles together (see kGentleCosine), which
  // follow the flat ones: lit at their corners, they look as lit at every point would. With an
  // ordering from StretchedOrdering, of that ordering's copy, which starts at OrderingStart;
  // with -1, only the flat ones.
  uint32_t GentleIndexCount(const SubMesh& part, int ordering = 0) const;
  uint32_t OrderingStart(int ordering) const;

  // A model that stretches the mesh along some axis bends its normals: which triangles are gently
  // curved then depends on the stretch (a flattened box's top is nearly flat, its rounded sides
  // sharper). Renderer only: the ordering (1 or more) of the GL copy for normals seen through
  // the normal matrix whose Gram matrix (its columns' dot products, xx xy xz yy yz zz, scaled so
  // that the largest is 1) is `gram`, made on first ask and kept; -1 once there are
  // kMostStretches (a model whose stretch keeps changing): only its flat triangles are known.
  int StretchedOrdering(const float gram[6]);
  static constexpr int kMostStretches = 8;

  // A triangle is gently curved when its corners' normals lie at most about 46 degrees apart,
  // pairwise (the cosine of that angle). Light worked out at its corners and blended across
  // then differs from light worked out at every point by under a tenth of the direct light
  // where the light reaches all three corners (at most 16 steps of 255 on the game's meshes,
  // along the edge of the shade), and those pixels cost half as much; a bevel's cut is 45
  // degrees across.
  static constexpr float kGentleCosine = 0.69f;

  struct FlatPart {
    SubMesh part;
    uint32_t flatIndices = 0;
    uint32_t gentleIndices = 0;  // flat and gently curved
  };
  // The indices as the GL copy holds them: within each part its flat triangles first, then the
  // gently curved ones, then the others, each in their order, and in `parts` how many indices of
  // each part are flat and how many flat or gently curved. Parts that overlap or split a
  // triangle keep their order and list nothing.
  // With `gram` (as above), whether a triangle is gently curved is judged through it.
  std::vector<uint32_t> FlatFirstIndices(std::vector<FlatPart>& parts, const float* gram = nullptr) const;

 private:
  void ReleaseGpu();
  int FindFilledRectangle() const;
  Bounds bounds_;
  bool opaqueColors_ = true;
  int flatAxis_ = -1;
  uint32_t version_ = 1;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  uint32_t gpuVersion_ = 0;
  uint32_t gpuGeneration_ = 0;
  std::vector<FlatPart> flatParts_;  // of the GL copy
  struct Stretch {
    float gram[6];
    std::vector<uint32_t> indices;
    std::vector<FlatPart> parts;
    uint32_t start = 0;  // in the GL copy
  };
  std::vector<Stretch> stretches_;  // for the mesh's version stretchVersion_
  uint32_t stretchVersion_ = 0;
  size_t gpuStretches_ = 0;  // how many of them the GL copy holds
};

}  // namespace engine

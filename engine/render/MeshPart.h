#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShapes.h"

namespace engine {

// One piece of a mesh combined in content: a mesh placed, turned (Euler degrees), scaled and
// tinted, its texture coordinates fitted into [uvMin, uvMax] (a cell of a shared picture). See
// MeshShapes::LoadCombined.
struct MeshPart {
  Mesh* mesh = nullptr;
  Vector3 position = Vector3::Zero();
  Vector3 rotation = Vector3::Zero();
  Vector3 scale = Vector3::One();
  Color color = Color::White();
  Vector2 uvMin = Vector2::Zero();
  Vector2 uvMax = Vector2::One();
  int subMesh = 0;  // drawn with the renderer's material of this index

  static void Describe(ClassBuilder<MeshPart>& b) {
    b.Name("MeshPart")
        .Field("mesh", &MeshPart::mesh)
        .Field("position", &MeshPart::position)
        .Field("rotation", &MeshPart::rotation)
        .Field("scale", &MeshPart::scale)
        .Field("color", &MeshPart::color)
        .Field("uvMin", &MeshPart::uvMin)
        .Field("uvMax", &MeshPart::uvMax)
        .Field("subMesh", &MeshPart::subMesh)
        .Within(0, MeshShapes::kMaxSubMeshes - 1);
  }
};

}  // namespace engine

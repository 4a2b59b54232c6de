#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/render/Bounds.h"

namespace engine {

class Material;
class Mesh;
class Scene;

// Draws a mesh with a list of materials, material i on the mesh's part i (extra materials draw
// the last part again). The list holds shared materials (assets, seen by every renderer that
// uses them); GetMaterial gives this renderer its own copy of one on first use and draws that
// from then on, so that changing it changes only this renderer.
class MeshRenderer : public Component {
 public:
  Mesh* mesh = nullptr;
  std::vector<Material*> materials;  // shared

  static void Describe(ClassBuilder<MeshRenderer>& b);
  // Out of line, so that adding one never needs Material's definition.
  MeshRenderer();
  ~MeshRenderer() override;

  // The renderer's own copy of material `index`, made on the first call (null without one).
  Material* GetMaterial(int index = 0);
  // The shared material as set, never a copy (null without one).
  Material* GetSharedMaterial(int index = 0) const;
  // Puts a shared material in a slot (growing the list), dropping the slot's own copy.
  void SetSharedMaterial(Material* material, int index = 0);
  int MaterialCount() const { return static_cast<int>(materials.size()); }
  // What is drawn in a slot: the own copy when there is one, else the shared material.
  Material* DrawnMaterial(int index) const;
  bool HasOwnCopy(int index) const;

  // World-space bounds of the mesh; empty without a mesh.
  Bounds WorldBounds() const;

  // The active renderers of a scene, in the order they became active (the renderer's list).
  static void CollectActive(const Scene* scene, std::vector<MeshRenderer*>& out);

  void OnActivated() override;
  void OnDeactivated() override;

  // Renderer only: what it works out from the rotation and scale of the world matrix, kept with
  // the transform's BasisStamp it was made at (a renderer that only moves keeps it; a stamp is
  // never 0, so 0 is one not yet made).
  struct DrawBasis {
    uint64_t stamp = 0;
    bool mirrored = false;
    bool keepsAngles = true;
    float normal[9] = {};  // the normals' matrix, column-major
    float gram[6] = {};    // of the normals' matrix, where it does not keep angles (Mesh::StretchedOrdering)
  };
  DrawBasis& Basis() { return basis_; }

 private:
  DrawBasis basis_;
  void Unlist();
  // Where this renderer stands in the list of active ones; -1 when it is not in it.
  long listed_ = -1;
  std::vector<std::unique_ptr<Material>> copies_;  // by slot; null where shared
  // Copies swapped out stay alive until the renderer goes, so that a pointer game code took
  // (a running colour tween) never dangles.
  std::vector<std::unique_ptr<Material>> retired_;
};

}  // namespace engine

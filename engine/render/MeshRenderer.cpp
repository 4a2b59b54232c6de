/*
 * Keeps one list of the active mesh renderers for all scenes and settles which material each slot
 * draws. Activation appends a renderer and records its position in listed_, so that Unlist can go
 * straight to its entry. A slot draws the shared material until GetMaterial clones it;
 * DrawnMaterial then prefers the clone until SetSharedMaterial retires it.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {
// The active renderers in activation order. A renderer that stops is blanked out where it stood,
// so that a field's tiles coming and going cost no search; the gaps are closed now and then.
struct ActiveList {
  std::vector<MeshRenderer*> renderers;
  size_t gaps = 0;
};
ActiveList& Active() {
  static ActiveList list;
  return list;
}
}  // namespace

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& b) {
  b.Name("MeshRenderer").Field("mesh", &MeshRenderer::mesh).Field("materials", &MeshRenderer::materials);
}

MeshRenderer::MeshRenderer() = default;
// Without this, a renderer destroyed while listed would leave a dangling pointer for
// CollectActive.
MeshRenderer::~MeshRenderer() { Unlist(); }

void MeshRenderer::OnActivated() {
  // A second entry would outlive Unlist, which blanks only the position in listed_.
  if (listed_ >= 0) return;
  auto& list = Active();
  listed_ = static_cast<long>(list.renderers.size());
  list.renderers.push_back(this);
}

void MeshRenderer::OnDeactivated() { Unlist(); }

void MeshRenderer::Unlist() {
  if (listed_ < 0) return;
  auto& list = Active();
  list.renderers[static_cast<size_t>(listed_)] = nullptr;
  listed_ = -1;
  ++list.gaps;
  // Closed once they are half the list, keeping the order: the cost per renderer stays constant.
  if (list.gaps * 2 < list.renderers.size()) return;
  // With eight entries the fourth gap gets here: the four survivors move down to 0 to 3, and
  // listed_ follows, since their own Unlist indexes by it.
  size_t kept = 0;
  for (MeshRenderer* r : list.renderers)
    if (r) {
      r->listed_ = static_cast<long>(kept);
      list.renderers[kept++] = r;
    }
  list.renderers.resize(kept);
  list.gaps = 0;
}

// Appends to `out` without clearing it.
void MeshRenderer::CollectActive(const Scene* scene, std::vector<MeshRenderer*>& out) {
  for (MeshRenderer* r : Active().renderers)
    if (r && r->GetScene() == scene && r->IsActiveAndEnabled() && !r->IsDestroyed()) out.push_back(r);
}

Material* MeshRenderer::GetMaterial(int index) {
  if (index < 0 || index >= MaterialCount()) return nullptr;
  // The public materials list can grow without copies_, so the slots are matched up here.
  if (copies_.size() < materials.size()) copies_.resize(materials.size());
  if (!copies_[index]) {
    if (!materials[index]) return nullptr;
    copies_[index] = materials[index]->Clone();
  }
  return copies_[index].get();
}

Material* MeshRenderer::GetSharedMaterial(int index) const {
  return index >= 0 && index < MaterialCount() ? materials[index] : nullptr;
}

void MeshRenderer::SetSharedMaterial(Material* material, int index) {
  if (index < 0) return;
  if (index >= MaterialCount()) materials.resize(index + 1, nullptr);
  materials[index] = material;
  // Moving the copy out leaves the slot null, so the next GetMaterial clones the new material.
  if (index < static_cast<int>(copies_.size()) && copies_[index]) retired_.push_back(std::move(copies_[index]));
}

bool MeshRenderer::HasOwnCopy(int index) const {
  return index >= 0 && index < static_cast<int>(copies_.size()) && copies_[index] != nullptr;
}

Material* MeshRenderer::DrawnMaterial(int index) const {
  // A copy can lie past the end of a shortened materials list; that slot gives null.
  if (HasOwnCopy(index) && index < MaterialCount()) return copies_[index].get();
  return GetSharedMaterial(index);
}

Bounds MeshRenderer::WorldBounds() const {
  if (!mesh) return {};
  return mesh->GetBounds().Transformed(GetTransform().LocalToWorldMatrix());
}

}  // namespace engine

#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {
std::vector<MeshRenderer*>& ActiveRenderers() {
  static std::vector<MeshRenderer*> list;
  return list;
}
}  // namespace

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& b) {
  b.Name("MeshRenderer").Field("mesh", &MeshRenderer::mesh).Field("materials", &MeshRenderer::materials);
}

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() { std::erase(ActiveRenderers(), this); }

void MeshRenderer::OnActivated() {
  auto& list = ActiveRenderers();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void MeshRenderer::OnDeactivated() { std::erase(ActiveRenderers(), this); }

void MeshRenderer::CollectActive(const Scene* scene, std::vector<MeshRenderer*>& out) {
  for (MeshRenderer* r : ActiveRenderers())
    if (r->GetScene() == scene && r->IsActiveAndEnabled() && !r->IsDestroyed()) out.push_back(r);
}

Material* MeshRenderer::GetMaterial(int index) {
  if (index < 0 || index >= MaterialCount()) return nullptr;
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
  if (index < static_cast<int>(copies_.size()) && copies_[index]) retired_.push_back(std::move(copies_[index]));
}

bool MeshRenderer::HasOwnCopy(int index) const {
  return index >= 0 && index < static_cast<int>(copies_.size()) && copies_[index] != nullptr;
}

Material* MeshRenderer::DrawnMaterial(int index) const {
  if (HasOwnCopy(index) && index < MaterialCount()) return copies_[index].get();
  return GetSharedMaterial(index);
}

Bounds MeshRenderer::WorldBounds() const {
  if (!mesh) return {};
  return mesh->GetBounds().Transformed(GetTransform().LocalToWorldMatrix());
}

}  // namespace engine

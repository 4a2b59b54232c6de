/*
 * Keeps one process-wide list of activated lights and picks from it the one that lights a scene.
 * Activation appends a light, deactivation and destruction take it out, and the lookup walks in
 * activation order, so the earliest activated light that qualifies wins.
 */
#include "engine/render/DirectionalLight.h"

#include <algorithm>
#include <vector>

#include "engine/core/Transform.h"

namespace engine {

namespace {
std::vector<DirectionalLight*>& ActiveLights() {
  static std::vector<DirectionalLight*> list;
  return list;
}
}  // namespace

void DirectionalLight::Describe(ClassBuilder<DirectionalLight>& b) {
  b.Name("DirectionalLight").Field("color", &DirectionalLight::color).Field("intensity", &DirectionalLight::intensity);
}

Vector3 DirectionalLight::Direction() const { return GetTransform().Forward().Normalized(); }

DirectionalLight* DirectionalLight::FirstActive(const Scene* scene) {
  for (DirectionalLight* l : ActiveLights())
    if (l->GetScene() == scene && l->IsActiveAndEnabled() && !l->IsDestroyed()) return l;
  return nullptr;
}

void DirectionalLight::OnActivated() {
  auto& list = ActiveLights();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void DirectionalLight::OnDeactivated() { std::erase(ActiveLights(), this); }

// Erasing an absent pointer does nothing, so this may follow OnDeactivated; it keeps the list free
// of dangling pointers.
DirectionalLight::~DirectionalLight() { std::erase(ActiveLights(), this); }

}  // namespace engine

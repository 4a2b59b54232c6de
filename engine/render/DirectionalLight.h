#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

class Scene;

// Sunlight: parallel rays along its object's forward (+z). The lit shaders take the first active
// one of the scene; without any, the renderer lights from above and in front with the defaults.
class DirectionalLight : public Component {
 public:
  Color color = Color::White();
  float intensity = 0.6f;

  static void Describe(ClassBuilder<DirectionalLight>& b);
  // The way the light travels, in the world.
  Vector3 Direction() const;

  static DirectionalLight* FirstActive(const Scene* scene);
  void OnActivated() override;
  void OnDeactivated() override;
  ~DirectionalLight() override;
};

}  // namespace engine

#pragma once
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Scene;
class Sprite;

// A sprite in the world: in its object's xy plane, facing -z, sized by the sprite's pixels per
// unit and the object's scale, placed by the sprite's pivot. Drawn blended with the transparent
// things, far to near; a higher sortingOrder draws later (on top).
class SpriteRenderer : public Component {
 public:
  Sprite* sprite = nullptr;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;

  static void Describe(ClassBuilder<SpriteRenderer>& b);
  static void CollectActive(const Scene* scene, std::vector<SpriteRenderer*>& out);
  void OnActivated() override;
  void OnDeactivated() override;
  ~SpriteRenderer() override;
};

}  // namespace engine

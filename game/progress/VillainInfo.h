#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class UiImage;
class UiLabel;
}  // namespace engine

namespace game {

// One row of the villains list: a chapter's pictures and texts, and the selector shown on the
// current chapter's row. The row's place among its siblings is its chapter index.
class VillainInfo : public engine::Component {
 public:
  engine::Ref<engine::UiImage> preview;       // chapter picture
  engine::Ref<engine::UiImage> previewEnemy;  // villain picture
  engine::Ref<engine::UiLabel> label;         // chapter name
  engine::Ref<engine::UiLabel> description;   // chapter description
  engine::Ref<engine::SceneObject> selector;

  // The row button's action: loads the row's chapter at its first level.
  void PressChapter();

  static void Describe(engine::ClassBuilder<VillainInfo>& b);
};

}  // namespace game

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

// One door of the chapter drum: the leaf that swings open, the padlock, the chapter's picture,
// name and number.
class DoorSegment : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> door;
  engine::Ref<engine::SceneObject> lockDoor;
  engine::Ref<engine::UiImage> prv;
  engine::Ref<engine::UiLabel> label;
  engine::Ref<engine::UiLabel> chapreterNumber;

  static void Describe(engine::ClassBuilder<DoorSegment>& b);
};

}  // namespace game

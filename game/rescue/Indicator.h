#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class UiImage;
}  // namespace engine

namespace game {

// One icon of a HUD row of saves or deaths: lit when the "on" image shows and the "off" one does not.
class Indicator : public engine::Component {
 public:
  engine::Ref<engine::UiImage> skullImageOn;
  engine::Ref<engine::UiImage> skullImageOff;

  void SetLit(bool lit);
  bool IsLit() const;

  static void Describe(engine::ClassBuilder<Indicator>& b);
};

}  // namespace game

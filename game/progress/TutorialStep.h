#pragma once
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace engine {
class UiLabel;
class UiRect;
}  // namespace engine

namespace game {

// One hint: its panel with a text, an optional pointer, where both go (relative to their parents'
// centres) and when it shows by itself. `isCompleted` is not content: it comes from the store.
struct TutorialStep {
  std::string id;
  engine::Ref<engine::UiRect> infoObject;
  engine::Ref<engine::UiLabel> infoText;
  engine::Ref<engine::UiRect> pointerObject;
  engine::Vector2 infoAnchoredPosition;
  engine::Vector2 pointerAnchoredPosition;
  std::string tutorialText;
  float delayTime = 0.f;  // above 0: shows by itself that long after the previous delayed hint
  bool showPointer = true;
  bool isCompleted = false;

  // Takes the panel and pointer off the screen at once.
  void HideObjects() const;
  // Keeps where the panel and pointer stand now as their places.
  void UpdatePositions();

  static void Describe(engine::ClassBuilder<TutorialStep>& b);
};

}  // namespace game

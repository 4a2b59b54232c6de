/*
 * Binds a hint's fields to content and links the step with its two screen objects: it can switch
 * them off, or read back where they stand.
 */
#include "game/progress/TutorialStep.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiRect.h"

namespace game {

void TutorialStep::Describe(engine::ClassBuilder<TutorialStep>& b) {
  b.Name("TutorialStep")
      .Field("id", &TutorialStep::id)
      .Field("infoObject", &TutorialStep::infoObject)
      .Field("infoText", &TutorialStep::infoText)
      .Field("pointerObject", &TutorialStep::pointerObject)
      .Field("infoAnchoredPosition", &TutorialStep::infoAnchoredPosition)
      .Field("pointerAnchoredPosition", &TutorialStep::pointerAnchoredPosition)
      .Field("tutorialText", &TutorialStep::tutorialText)
      .Field("delayTime", &TutorialStep::delayTime)
      .Field("showPointer", &TutorialStep::showPointer);
}

void TutorialStep::HideObjects() const {
  // Each reference is checked by itself, so a step may have a panel, a pointer, both or neither.
  if (engine::UiRect* info = infoObject.Get()) info->Owner().SetActive(false);
  if (engine::UiRect* pointer = pointerObject.Get()) pointer->Owner().SetActive(false);
}

void TutorialStep::UpdatePositions() {
  // ShowTutorial applies these with centred anchors, so they fit a rectangle that is anchored at
  // its parent's centre.
  if (const engine::UiRect* info = infoObject.Get()) infoAnchoredPosition = info->anchoredPosition;
  if (const engine::UiRect* pointer = pointerObject.Get()) pointerAnchoredPosition = pointer->anchoredPosition;
}

}  // namespace game

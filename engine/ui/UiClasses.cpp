/*
 * Registers the UI component types with the class registry in one call, which has to run before
 * content that names them is loaded. UiGraphic and LayoutGroup are registered as well, each ahead
 * of the more specific graphics and layouts.
 */
#include "engine/ui/UiClasses.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiMask.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/VerticalLayout.h"

namespace engine {

void UiClasses::Register() {
  RegisterClass<Canvas>();
  RegisterClass<UiRect>();
  RegisterClass<UiGraphic>();
  RegisterClass<UiImage>();
  RegisterClass<UiLabel>();
  RegisterClass<UiButton>();
  RegisterClass<UiMask>();
  RegisterClass<ScrollView>();
  RegisterClass<LayoutGroup>();
  RegisterClass<VerticalLayout>();
  RegisterClass<HorizontalLayout>();
}

}  // namespace engine

/*
 * Registers the colour and press flag that images and labels inherit.
 */
#include "engine/ui/UiGraphic.h"

namespace engine {

void UiGraphic::Describe(ClassBuilder<UiGraphic>& b) {
  b.Name("UiGraphic").Field("color", &UiGraphic::color).Field("raycastTarget", &UiGraphic::raycastTarget);
}

}  // namespace engine

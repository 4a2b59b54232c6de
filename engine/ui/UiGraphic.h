#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/UiBounds.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSpace.h"

namespace engine {

// What the walk over a canvas hands to each element it draws.
struct UiDrawState {
  Color tint = Color::White();  // a button's state tint, multiplied into the colour
  bool clipped = false;         // an ancestor mask: nothing shows outside `clip` (layer units)
  UiBounds clip;
};

// An element that draws: an image or a label. A raycast target takes pointer presses (and hides
// what lies under it from them); its UiRect gives the area.
class UiGraphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // Appends this element's quads and text; `space` maps own units to layer units and `rect` is
  // the element's own rectangle.
  virtual void AppendTo(UiDrawList& list, const UiSpace& space, const UiBounds& rect, const UiDrawState& state) = 0;

  static void Describe(ClassBuilder<UiGraphic>& b);
};

}  // namespace engine

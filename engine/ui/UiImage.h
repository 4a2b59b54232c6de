#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/ui/UiGraphic.h"

namespace engine {

class Sprite;

// A picture (a sprite, or a plain colour without one) stretched over the element's rectangle and
// tinted by `color`. A fill shows only `fillAmount` (0..1) of it: cut from one edge (horizontal,
// vertical) or swept around the middle (radial, from the middle of the `fillOrigin` edge). An
// origin that does not fit a linear fill reads as its first (Left, Bottom).
class UiImage : public UiGraphic {
 public:
  Sprite* sprite = nullptr;
  UiFillMethod fillMethod = UiFillMethod::None;
  UiFillOrigin fillOrigin = UiFillOrigin::Left;
  float fillAmount = 1.f;
  bool fillClockwise = true;
  // Draws the sprite as large as fits, centred, without stretching it (presses still take the
  // whole rectangle).
  bool preserveAspect = false;

  void AppendTo(UiDrawList& list, const UiSpace& space, const UiBounds& rect, const UiDrawState& state) override;
  void DumpState(nlohmann::json& out) const override;

  static void Describe(ClassBuilder<UiImage>& b);
};

}  // namespace engine

/*
 * Turns an image element into at most one quad on the draw list. The rectangle is first shaped in
 * the element's own units, for aspect and then for a linear fill with its uv range cut alongside,
 * and only then mapped to layer units, where mirroring and the mask are settled. A partial radial
 * fill keeps the whole quad and carries its fill and clip along instead.
 */
#include "engine/ui/UiImage.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Mathf.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
// The uv range that goes with a sub-range of a rectangle, for cutting a quad down.
void Crop(float from0, float from1, float to0, float to1, float& uv0, float& uv1) {
  float len = from1 - from0;
  if (len == 0.f) return;
  // An edge range 0..100 cut to 25..100 turns uv 0..1 into 0.25..1, and a mirrored 1..0 into
  // 0.75..0. Both ends are copied since uv0 is overwritten before uv1 is worked out.
  float a = uv0, b = uv1;
  uv0 = a + (b - a) * (to0 - from0) / len;
  uv1 = a + (b - a) * (to1 - from0) / len;
}
}  // namespace

void UiImage::AppendTo(UiDrawList& list, const UiSpace& space, const UiBounds& rect, const UiDrawState& state) {
  Color c = color * state.tint;
  // The negated test also drops a NaN alpha.
  if (!(c.a > 0.f)) return;
  float amount = Mathf::Clamp01(std::isfinite(fillAmount) ? fillAmount : 0.f);
  if (fillMethod != UiFillMethod::None && amount <= 0.f) return;

  UiBounds r = rect;
  if (preserveAspect && sprite && sprite->rectSize.x > 0.f && sprite->rectSize.y > 0.f && r.Width() > 0.f &&
      r.Height() > 0.f) {
    float aspect = sprite->rectSize.x / sprite->rectSize.y;
    Vector2 centre = r.Center();
    float w = r.Width(), h = r.Height();
    // An aspect of 2 in a 100 by 100 rectangle keeps the width and gives a height of 50.
    if (w / h > aspect)
      w = h * aspect;
    else
      h = w / aspect;
    r = {centre.x - w * 0.5f, centre.y - h * 0.5f, centre.x + w * 0.5f, centre.y + h * 0.5f};
  }
  UiBounds uv{0, 0, 1, 1};
  if (fillMethod == UiFillMethod::Horizontal) {
    if (fillOrigin == UiFillOrigin::Right) {
      // Width 200 filled to 0.25 keeps the right 50 units, with uv 0.75..1.
      r.xMin = r.xMax - r.Width() * amount;
      uv.xMin = 1.f - amount;
    } else {
      r.xMax = r.xMin + r.Width() * amount;
      uv.xMax = amount;
    }
  } else if (fillMethod == UiFillMethod::Vertical) {
    if (fillOrigin == UiFillOrigin::Top) {
      r.yMin = r.yMax - r.Height() * amount;
      uv.yMin = 1.f - amount;
    } else {
      r.yMax = r.yMin + r.Height() * amount;
      uv.yMax = amount;
    }
  }

  UiQuad q;
  q.rect = space.Apply(r);
  // A negative scale mirrors the picture.
  if (space.scale.x < 0.f) std::swap(uv.xMin, uv.xMax);
  if (space.scale.y < 0.f) std::swap(uv.yMin, uv.yMax);
  if (q.rect.IsEmpty()) return;
  q.sprite = sprite;
  q.color = c;
  if (fillMethod == UiFillMethod::Radial360 && amount < 1.f) {
    q.fill = UiFillMethod::Radial360;
    q.fillAmount = amount;
    q.fillOrigin = fillOrigin;
    q.fillClockwise = fillClockwise;
    if (state.clipped) {
      // Cutting the rectangle would move the middle the sweep turns about, so the clip travels
      // with the quad.
      if (q.rect.Intersect(state.clip).IsEmpty()) return;
      q.clipped = true;
      q.clip = state.clip;
    }
  } else if (state.clipped) {
    UiBounds cut = q.rect.Intersect(state.clip);
    if (cut.IsEmpty()) return;
    Crop(q.rect.xMin, q.rect.xMax, cut.xMin, cut.xMax, uv.xMin, uv.xMax);
    Crop(q.rect.yMin, q.rect.yMax, cut.yMin, cut.yMax, uv.yMin, uv.yMax);
    q.rect = cut;
  }
  q.uv = uv;
  list.AddQuad(q);
}

void UiImage::DumpState(nlohmann::json& out) const {
  out["sprite"] = sprite ? nlohmann::json(sprite->id) : nlohmann::json(nullptr);
  if (fillMethod != UiFillMethod::None) out["fillAmount"] = fillAmount;
}

void UiImage::Describe(ClassBuilder<UiImage>& b) {
  b.Name("UiImage")
      .Inherit<UiGraphic>()
      .Field("sprite", &UiImage::sprite)
      .Field("fillMethod", &UiImage::fillMethod)
      .Field("fillOrigin", &UiImage::fillOrigin)
      .Field("fillAmount", &UiImage::fillAmount)
      .Field("fillClockwise", &UiImage::fillClockwise)
      .Field("preserveAspect", &UiImage::preserveAspect);
}

}  // namespace engine

#include "game/economy/ButtonLayoutManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/timing/Tween.h"
#include "engine/ui/UiRect.h"

namespace game {

void ButtonLayoutManager::Describe(engine::ClassBuilder<ButtonLayoutManager>& b) {
  b.Name("ButtonLayoutManager")
      .Field("spacing", &ButtonLayoutManager::spacing)
      .Field("animationDuration", &ButtonLayoutManager::animationDuration)
      .Field("animationEase", &ButtonLayoutManager::animationEase);
}

// The row's anchored x is then the distance of its left edge from the parent's left edge.
void ButtonLayoutManager::OnCreated() {
  containerRect = Owner().GetComponent<engine::UiRect>();
  const engine::Transform* parent = GetTransform().Parent();
  parentRect = parent ? parent->Owner().GetComponent<engine::UiRect>() : nullptr;
  if (engine::UiRect* rect = containerRect.Get()) {
    rect->SetAnchors(engine::Vector2(0.f, 0.5f));
    rect->SetPivot(engine::Vector2(0.f, 0.5f));
  }
}

void ButtonLayoutManager::AddButton(engine::UiRect* buttonRect) {
  if (!buttonRect) return;
  buttons.insert(buttons.begin(), engine::Ref<engine::UiRect>(buttonRect));
  buttonRect->GetTransform().SetAsFirstSibling();
  UpdateButtonPositions(buttonRect);
}

void ButtonLayoutManager::RemoveButton(engine::UiRect* buttonRect) {
  auto it = std::find_if(buttons.begin(), buttons.end(),
                         [buttonRect](const engine::Ref<engine::UiRect>& r) { return r.Identity() == buttonRect; });
  if (it != buttons.end()) buttons.erase(it);
  UpdateButtonPositions(nullptr);
}

void ButtonLayoutManager::UpdateButtonPositions(const engine::UiRect* newButton) {
  // Buttons destroyed without leaving the row take no place.
  std::erase_if(buttons, [](const engine::Ref<engine::UiRect>& r) { return !r; });
  if (buttons.empty()) return;  // the row keeps its last width and place
  // A rectangle is measured through the parents: here each one is measured once, against the
  // rectangle it is placed in (the row's parent's, the row's), where it is placed there.
  engine::UiRect* row = containerRect.Get();
  const engine::UiRect* parent = parentRect.Get();
  const bool rowInParent = row && parent && row->PlacedIn(*parent);
  const engine::UiBounds parentBounds = rowInParent ? parent->Rect() : engine::UiBounds();
  const engine::UiBounds rowBounds = rowInParent ? row->RectIn(parentBounds) : row ? row->Rect() : engine::UiBounds();
  auto widthInRow = [&](const engine::UiRect& button, const engine::UiBounds& rowRect) {
    return row && button.PlacedIn(*row) ? button.RectIn(rowRect).Width() : button.Width();
  };
  float rowWidth = 0.f;
  float x = spacing / 2.f;
  for (const engine::Ref<engine::UiRect>& ref : buttons) {
    engine::UiRect* button = ref.Get();
    const float width = widthInRow(*button, rowBounds);
    rowWidth += width + spacing;
    const engine::Vector2 place(x, 0.f);
    if (button == newButton)
      button->SetAnchoredPosition(place);
    else
      engine::Tweens::To(
          *button, [button] { return button->anchoredPosition; },
          [button](engine::Vector2 v) { button->SetAnchoredPosition(v); }, place, animationDuration)
          .WithEase(animationEase);
    x += width + spacing;
  }

  if (!row) return;
  row->SetSizeWithCurrentAnchors(engine::UiAxis::Horizontal, rowWidth);
  // Centred for buttons of one width pivoted at their centres; a row outside a UI parent stays put.
  if (!parent) return;
  // After the resize, which moves nothing above the row.
  const float parentWidth = rowInParent ? parentBounds.Width() : parent->Width();
  const float lastWidth =
      rowInParent ? widthInRow(*buttons.back(), row->RectIn(parentBounds)) : buttons.back()->Width();
  const float target = (parentWidth - rowWidth) / 2.f + lastWidth / 2.f;
  engine::Tweens::To(
      *row, [row] { return row->anchoredPosition.x; }, [row](float v) { row->SetAnchoredX(v); }, target,
      animationDuration)
      .WithEase(animationEase);
}

void ButtonLayoutManager::DumpState(nlohmann::json& out) const {
  out["buttons"] = buttons.size();
  if (const engine::UiRect* row = containerRect.Get()) {
    out["width"] = row->Width();
    out["x"] = row->anchoredPosition.x;
  }
}

}  // namespace game

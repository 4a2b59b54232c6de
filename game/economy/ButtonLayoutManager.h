#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Ease.h"

namespace engine {
class UiRect;
}

namespace game {

// Lays the bonus buttons (children of its own object) side by side, the newest at the left: a new
// button is put in its place at once, the others slide there, and the row is resized to them and
// slid to stay centred in its parent. Expects buttons anchored at the row's left middle and
// pivoted at their own centre.
class ButtonLayoutManager : public engine::Component {
 public:
  float spacing = 10.f;  // between neighbours; half of it before the first and after the last
  float animationDuration = 0.3f;
  engine::Ease animationEase = engine::Ease::OutBack;
  std::vector<engine::Ref<engine::UiRect>> buttons;  // newest first
  engine::Ref<engine::UiRect> containerRect;
  engine::Ref<engine::UiRect> parentRect;  // none when the parent is not a UI rectangle

  void AddButton(engine::UiRect* buttonRect);
  void RemoveButton(engine::UiRect* buttonRect);

  void OnCreated() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<ButtonLayoutManager>& b);

 private:
  void UpdateButtonPositions(const engine::UiRect* newButton);

};

}  // namespace game

/*
 * Fetches a pair of types on the first frame, shows their icons and, on a click, passes the same
 * pair to the field's swapper. The pair is not refreshed later, so a click checks that the first
 * type is still on the field before the price is taken. The icons' objects stay hidden until the
 * background's scale tween completes, or are shown at once without a background.
 */
#include "game/economy/TileTypeChanger.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/timing/Tween.h"
#include "engine/ui/UiImage.h"
#include "game/field/TileFieldGenerator.h"
#include "game/field/TileTypeSwapper.h"

namespace game {

void TileTypeChanger::Describe(engine::ClassBuilder<TileTypeChanger>& b) {
  b.Name("TileTypeChanger")
      .Field("key_1", &TileTypeChanger::key_1)
      .Field("key_2", &TileTypeChanger::key_2)
      .Field("bg", &TileTypeChanger::bg)
      .Method("SwapColors", &TileTypeChanger::SwapColors);
}

void TileTypeChanger::ShowKeys(bool shown) const {
  if (engine::UiImage* key = key_1.Get()) key->Owner().SetActive(shown);
  if (engine::UiImage* key = key_2.Get()) key->Owner().SetActive(shown);
}

void TileTypeChanger::OnFirstFrame() {
  ShowKeys(false);
  if (engine::SceneObject* background = bg.Get()) {
    background->transform.SetLocalScale(engine::Vector3::One() * kPopStart);
    // The colours come up once the background is in.
    engine::Ref<TileTypeChanger> self(this);
    // The callback goes through a Ref, so it does nothing if this component is gone before the
    // tween completes.
    engine::Tweens::Scale(background->transform, engine::Vector3::One(), kPopDuration)
        .WithEase(engine::Ease::OutBack)
        .OnComplete([self] {
          if (const TileTypeChanger* changer = self.Get()) changer->ShowKeys(true);
        });
  } else {
    ShowKeys(true);
  }
  auto [fromType, toType] = TileFieldGenerator::instance->tileTypeSwapper->GetSwapTypes();
  fromTypeChange = std::move(fromType);
  toTypeChange = std::move(toType);
  if (engine::UiImage* key = key_1.Get()) key->sprite = TileIcon(fromTypeChange);
  if (engine::UiImage* key = key_2.Get()) key->sprite = TileIcon(toTypeChange);
  // One missing type is enough to take the offer away, since a swap needs both.
  if (fromTypeChange.empty() || toTypeChange.empty()) RemoveOwnButton();
}

// A colour no longer on the field has nothing to recolour.
void TileTypeChanger::SwapColors() {
  if (toTypeChange.empty() || !FieldHasType(fromTypeChange) || !PayPrice()) return;
  TileFieldGenerator::instance->tileTypeSwapper->StartSwapping(fromTypeChange, toTypeChange);
}

void TileTypeChanger::DumpState(nlohmann::json& out) const {
  out["fromType"] = fromTypeChange;
  out["toType"] = toTypeChange;
}

}  // namespace game

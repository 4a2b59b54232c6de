#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"

namespace engine {
class SceneObject;
class UiImage;
class UiLabel;
}  // namespace engine

namespace game {

struct BonusParameters;

// One entry of the bonus shop: the bonus's picture, title (the key by which the entry finds its
// catalogue entry), description, owned quantity and price, the mark shown while the displayed
// balance can buy it, and the press feedback of its purchase control.
class BonusButtonShop : public engine::Component {
 public:
  engine::Ref<engine::UiImage> preview;
  engine::Ref<engine::UiLabel> label;
  engine::Ref<engine::UiLabel> description;
  engine::Ref<engine::UiLabel> count;
  engine::Ref<engine::UiLabel> price;
  engine::Ref<engine::SceneObject> notification;
  engine::Ref<engine::SceneObject> buttonInfo;
  engine::Color onPrice = engine::Color::White();
  engine::Color offPrice{1.f, 0.4f, 0.4f, 1.f};
  // The catalogue entry its title names, resolved once by the shop that created it (none: no
  // title label, or a title the catalogue lacks). Catalogue entries outlive every shop entry.
  const BonusParameters* bonus = nullptr;

  // The quantity as the count shows it once settled (also at 0, as created), and while it counts up.
  static std::string SettledCount(int quantity);
  static std::string FillingCount(int value);

  // Counts from 0 up to the entry's quantity over `duration`, one step a frame. The quantity is
  // read on every step, so a purchase during the count ends it on the new quantity.
  void StartCounterFill(const BonusParameters& entry, float duration);
  bool IsFilling() const;
  // The mark and the price colour for whether the bonus can be bought now.
  void ShowPurchasable(bool purchasable);

  void OnPurchaseButtonClicked();

  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<BonusButtonShop>& b);

 private:
  engine::Routine FillCounter(const BonusParameters* entry, float duration);
  void SetCount(const std::string& text);

  engine::RoutineHandle fill_;
};

}  // namespace game

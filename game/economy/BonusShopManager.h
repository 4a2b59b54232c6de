#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"
#include "game/rescue/PatienceHold.h"

namespace engine {
class SceneObject;
class Template;
class Transform;
}  // namespace engine

namespace game {

class BonusButtonShop;
class BonusConfig;
struct BonusParameters;

// The bonus shop popup: one entry per bonus of the catalogue, built afresh at every opening,
// growing in one after another while its quantity counts up. A purchase pays through the wallet
// and raises the bonus's quantity, which is saved (one key per title) and read back at start.
// While the popup is up the villain's patience waits and the button that opens the shop hides.
class BonusShopManager : public engine::Component {
 public:
  static constexpr const char* kQuantityKeyPrefix = "BonusQuantity_";

  BonusConfig* bonusConfig = nullptr;
  engine::Template* bonusButtonPrefab = nullptr;  // one entry: a BonusButtonShop and a UI button
  engine::Ref<engine::Transform> container;
  engine::Ref<engine::SceneObject> popup;
  engine::Ref<engine::SceneObject> bustBShopButton;
  float delayBetweenAnimations = 0.1f;
  float scaleDuration = 0.5f;
  float counterFillDuration = 0.5f;
  // The open entries by title, in creation order.
  std::vector<std::pair<std::string, engine::Ref<BonusButtonShop>>> bonusButtons;

  static std::string QuantityKey(const std::string& title) { return kQuantityKeyPrefix + title; }

  void ShowBonusPopup();
  void HideBonusPopup();
  void PurchaseBonus(std::string bonusName);
  bool IsOpen() const;
  // The open entry listed under that title, or none.
  BonusButtonShop* EntryFor(const std::string& title) const;

  // Content refuses a shop without its catalogue, entry template, container or popup, and an
  // entry template without a BonusButtonShop on its root (its copies would never be removed).
  static std::string Check(const BonusShopManager& shop);

  void OnCreated() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<BonusShopManager>& b);

 private:
  void LoadQuantities();
  void ClearBonusButtons();
  void CreateAllBonusButtons();
  void CreateBonusButton(const BonusParameters& bonus);
  engine::Routine AnimateButtonsSequentially();
  void AnimateButtonAppearance(BonusButtonShop& entry);
  void UpdateBonusDisplay(const BonusParameters& bonus);
  void SaveBonusConfig(const BonusParameters& bonus);

  engine::RoutineHandle sequence_;
  PatienceHold patienceHold_;
};

}  // namespace game

#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/economy/BonusAvailabilityManager.h"
#include "game/field/TileCell.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class BonusButtonCooldownManager;
struct BonusParameters;
class BonusConfig;
class ButtonLayoutManager;
class Coins;
class TileFieldGenerator;

// The row of paid bonus buttons. Every field click ages the buttons on show (each goes at the
// fourth click after it came) and then may offer one more, at random among the bonuses the
// displayed balance covers and that are not on show, up to `maxActiveButtons`, once the gate is
// open. Once a level is decided the row rests until the next level's field is dealt.
class BonusButtonManager : public engine::Component {
 public:
  BonusConfig* bonusConfig = nullptr;
  engine::Ref<engine::Transform> buttonContainer;
  int maxActiveButtons = 3;
  engine::Ref<BonusAvailabilityManager> bonusAvailabilityManager;
  std::vector<engine::Ref<engine::SceneObject>> activeButtons;  // oldest first
  engine::Ref<ButtonLayoutManager> layoutManager;
  engine::Ref<Coins> coinsManager;

  void OnTileClicked(int x, int z, const std::vector<TileCell>& cells);
  // Shows that bonus without any test of the row, the balance or the titles on show.
  void ShowSpecificBonus(std::string bonusTitle);
  void CreateBonusButton();
  void RemoveButton(engine::SceneObject* button);
  void RemoveAllButtons();
  void ResetAllBonuses();
  // The level flow rests the row from a win or loss until the next field is dealt, so nothing is
  // paid for on a level that is over.
  void SetRowInteractable(bool interactable);
  bool IsRowInteractable() const { return rowInteractable_; }

  // Content refuses a row without its references, and one that no cooldown manager watches (a
  // double press would pay twice).
  static std::string Check(const BonusButtonManager& manager);

  void OnFirstFrame() override;
  void OnDeactivated() override;
  void OnRemoved() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<BonusButtonManager>& b);

 private:
  void Unsubscribe();
  BonusButtonCooldownManager* RowCooldown();
  void GatherTitlesOnShow();
  bool IsOnShow(const std::string& title) const;

  engine::Ref<TileFieldGenerator> subscribedField_;
  engine::Ref<BonusButtonCooldownManager> cooldown_;
  bool rowInteractable_ = true;
  std::vector<BonusParameters*> candidates_;
  std::vector<const std::string*> titlesOnShow_;
  std::vector<engine::Ref<engine::SceneObject>> walkedButtons_;
};

}  // namespace game

#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class BonusButtonManager;
class GameController;

// The gate of the bonus offers. None is made until a one-time first offer has happened on the
// second click of the second level of the first chapter: a fixed bonus shows, the balance is
// topped up to 60 and the "bonus" hint comes up. From then on the gate stays open until the saves
// are cleared. Kept in the save data as "IsFirstLaunch" (true: not happened yet).
class BonusAvailabilityManager : public engine::Component {
 public:
  static constexpr const char* FIRST_LAUNCH_KEY = "IsFirstLaunch";
  static constexpr int kFirstOfferChapter = 0;
  static constexpr int kFirstOfferLevel = 1;
  static constexpr int kFirstOfferClick = 1;  // the level counter before the click's increment
  static constexpr int kTopUpCoins = 60;

  std::string bonusName;  // the first offer's bonus
  engine::Ref<BonusButtonManager> bonusButtonManager;
  engine::Ref<GameController> gameController;

  // Whether this click may offer a bonus; makes the first offer when its moment has come.
  bool ShouldShowBonuses();
  void ResetSaveData();
  bool IsGateOpen() const;

  void OnFirstFrame() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<BonusAvailabilityManager>& b);
};

}  // namespace game

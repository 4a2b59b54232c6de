#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"

namespace engine {
class SceneObject;
}

namespace game {

class BonusShopManager;
struct BonusParameters;

// The shop's badge: every `checkInterval` seconds while enabled it shows whether the displayed
// balance can buy any bonus of the catalogue, and marks each open shop entry that it can buy.
class BonusNotification : public engine::Component {
 public:
  engine::Ref<BonusShopManager> bonusShopManager;
  engine::Ref<engine::SceneObject> notificationObject;
  float checkInterval = 2.f;

  // Enabled, and its cost within the displayed balance.
  static bool IsPurchasable(const BonusParameters& bonus);
  // One check, as the loop makes it.
  void CheckBonuses();

  // Content refuses a badge without its shop, and one that would hide its own object (or a parent
  // of it): that would end its checks for good at the first time nothing can be bought.
  static std::string Check(const BonusNotification& badge);

  void OnActivated() override;
  void OnDeactivated() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<BonusNotification>& b);

 private:
  void StartChecking();
  void StopChecking();
  engine::Routine CheckLoop();

  engine::RoutineHandle loop_;
};

}  // namespace game

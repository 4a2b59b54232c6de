#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"

namespace engine {
class SceneObject;
class Template;
class Transform;
}  // namespace engine

namespace game {

class Indicator;

// The saved and dead counters that decide a level, each against its target from the difficulty
// row, shown as two HUD rows of icons. Reaching a target ends the level through the level flow;
// once a level is decided the other end is not started again until the next Initialize (the
// counters and icons still count).
class HumanManager : public engine::Component {
 public:
  static constexpr int kLossCoins = 150;

  // A row of icons, shared with the routines that light it, so that a row rebuilt while a light
  // waits leaves the new row alone.
  using Row = std::shared_ptr<std::vector<engine::Ref<Indicator>>>;

  static engine::Ref<HumanManager> Instance;

  engine::Ref<engine::SceneObject> deathIndicatorLabel;
  engine::Template* deathIndicatorPrefab = nullptr;
  engine::Ref<engine::Transform> deathIndicatorContainer;
  engine::Ref<engine::SceneObject> savedHumanLabel;
  engine::Template* savedHumanIndicatorPrefab = nullptr;
  engine::Ref<engine::Transform> savedHumanIndicatorContainer;
  float indicatorAppearanceInterval = 0.1f;
  float indicatorHideInterval = 0.02f;
  int humansToSave = 0;
  int maxDeathsAllowed = 0;
  int savedHumans = 0;
  int deadHumans = 0;
  Row deathIndicators;       // none until the first Initialize
  Row savedHumanIndicators;  // none until the first Initialize

  // New targets for a level: both counters back to 0, both rows rebuilt, the level undecided.
  void Initialize(int humansToSave, int maxDeathsAllowed);
  void SaveHuman();
  void KillHuman();
  void HideIndicators();
  // True from the win or loss of the current level until the next Initialize.
  bool IsLevelDecided() const { return levelDecided_; }

  void OnCreated() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<HumanManager>& b);

 private:
  void InitializeDeathIndicators();
  void InitializeSavedHumanIndicators();
  Row InitializeIndicators(int count, engine::Template* prefab, engine::Transform* container,
                           engine::RoutineHandle& build);
  engine::Routine CreateIndicatorsSequentially(Row row, engine::Template* prefab,
                                               engine::Ref<engine::Transform> container);
  static void UpdateIndicator(const Row& row, int index, bool lit);
  engine::Routine UpdateIndicatorWithDelay(Row row, int index, bool lit);
  engine::Routine HideAllIndicators();

  bool levelDecided_ = false;
  engine::RoutineHandle deathRowBuild_;
  engine::RoutineHandle savedRowBuild_;
};

}  // namespace game

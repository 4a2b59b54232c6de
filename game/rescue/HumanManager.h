#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// The saved and dead counters that decide a level. Until the human counters land, it only keeps the
// targets it is given.
class HumanManager : public engine::Component {
 public:
  static engine::Ref<HumanManager> Instance;

  int humansToSave = 0;
  int maxDeathsAllowed = 0;
  int savedHumans = 0;
  int deadHumans = 0;

  // New targets for a level; both counters back to 0.
  void Initialize(int humansToSave, int maxDeathsAllowed);
  void HideIndicators();

  void OnCreated() override;
  static void Describe(engine::ClassBuilder<HumanManager>& b);
};

}  // namespace game

#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"

namespace game {

// The villain's patience timer. Until patience lands, it keeps its capacity and pause flag but never fills.
class PatienceManager : public engine::Component {
 public:
  float maxPatience = 0;
  float currentPatience = 0;
  bool isPaused = false;

  // Restarts the timer at 0 with that capacity; the pause flag is left as it is.
  void InitializePatience(float seconds);
  void PausePatience();
  void ResumePatience();

  static void Describe(engine::ClassBuilder<PatienceManager>& b);
};

}  // namespace game

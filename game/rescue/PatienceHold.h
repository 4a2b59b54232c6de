#pragma once
#include "engine/core/Ref.h"

namespace game {

class PatienceManager;

// One popup's hold on the villain's patience: taken when the popup opens and given back when it
// closes, each at most once, so that a popup opened or closed twice never unbalances the count
// that the shop, the villains list and the chapter-start cards share.
class PatienceHold {
 public:
  // Pauses the hub's patience timer unless this hold already does.
  void Take();
  // Resumes it when this hold paused it.
  void Release();
  bool Held() const { return held_; }

 private:
  engine::Ref<PatienceManager> patience_;
  bool held_ = false;
};

}  // namespace game

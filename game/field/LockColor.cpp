/*
 * Registers the label and both halves by name with the class builder, adding no behaviour.
 */
#include "game/field/LockColor.h"

#include "engine/ui/UiLabel.h"

namespace game {

void LockColor::Describe(engine::ClassBuilder<LockColor>& b) {
  b.Name("LockColor")
      .Field("counter", &LockColor::counter)
      .Field("lock_top", &LockColor::lock_top)
      .Field("lock_bottom", &LockColor::lock_bottom);
}

}  // namespace game

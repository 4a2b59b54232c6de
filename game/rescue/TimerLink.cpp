/*
 * Passes TimerForward and TimerBack on to two event fields registered for content, so what a link
 * does is decided by the handlers attached there.
 */
#include "game/rescue/TimerLink.h"

namespace game {

void TimerLink::Describe(engine::ClassBuilder<TimerLink>& b) {
  b.Name("TimerLink")
      .Field("TimerForwardFunction", &TimerLink::TimerForwardFunction)
      .Field("TimerBackFunction", &TimerLink::TimerBackFunction)
      .Method("TimerForward", &TimerLink::TimerForward)
      .Method("TimerBack", &TimerLink::TimerBack);
}

void TimerLink::TimerForward() { TimerForwardFunction.Invoke(); }

void TimerLink::TimerBack() { TimerBackFunction.Invoke(); }

}  // namespace game

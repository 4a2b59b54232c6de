#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/BoundEvent.h"

namespace engine {

class UiGraphic;

// A pressable element. A click counts when the pointer goes down on the button and comes up over
// it again, as touch screens do (sliding off before letting go cancels it, and so does a drag that
// a scroll view or another drag handler above it takes over). The press lands on the button when
// the raycast target on top under the pointer is the button's own graphic or one inside it.
// `onClick` holds the calls wired in content and, through AddListener, the listeners of code
// (RemoveAllListeners drops only the latter). A button that is not interactable still takes the
// press, so nothing behind it gets it, but does not click; it shows `disabledTint`.
class UiButton : public Component {
 public:
  BoundEvent onClick;
  bool interactable = true;
  // The graphic tinted by the button's state; none: the graphic on the button's own object.
  Ref<UiGraphic> targetGraphic;
  Color pressedTint{0.78f, 0.78f, 0.78f, 1.f};
  Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
  // Clicks as a press and release over it would: runs onClick when interactable (a fault in a
  // call is reported and ends the click). False when nothing ran.
  bool Click();
  bool IsPressed() const { return pressed_; }
  // The graphic the tint goes to, and the tint the button's state gives it now.
  UiGraphic* TintedGraphic() const;
  Color CurrentTint() const;

  void DumpState(nlohmann::json& out) const override;
  static void Describe(ClassBuilder<UiButton>& b);

 private:
  friend class UiSystem;
  void ClickByName() { Click(); }
  bool pressed_ = false;
};

}  // namespace engine

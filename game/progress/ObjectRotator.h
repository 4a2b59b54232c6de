#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Event.h"
#include "engine/ui/UiDragHandler.h"

namespace engine {
class Transform;
}

namespace game {

// Turns the chapter drum about its vertical axis under horizontal drags, with inertia, and
// settles it on the nearest door with a spring once let go. Reports the door facing the player
// as a step (0 .. totalSteps - 1) whenever it changes. Damping and spring act once a frame; the
// angle advances by velocity x frame time. Sits on the drum's drag area.
class ObjectRotator : public engine::Component, public engine::UiDragHandler {
 public:
  float rotationSpeed = 5.f;         // velocity change per pixel of drag per second of frame time
  float dampingCoefficient = 0.95f;  // per frame
  float snapAngle = 30.f;            // degrees between neighbouring doors
  float snapStrength = 0.1f;         // spring gain towards the nearest door, per frame
  engine::Ref<engine::Transform> targetObject;
  float angularVelocity = 0.f;
  float targetRotation = 0.f;  // degrees, kept in [0, 360)
  bool isDragging = false;
  float lastMouseX = 0.f;
  int currentRotationStep = 0;
  int totalSteps = 0;
  engine::Event<int> OnRotationStepChanged;

  // 360 / snapAngle rounded, halves to even; 0 for a snap angle the drum cannot use.
  static int StepsFor(float snapAngle);
  // Turns straight to that step (any whole number) and reports it, even when it did not change.
  void RotateToStep(int step);
  // Sets the angle and stops the drum; the next frame reports the step if it changed.
  void SetTargetRotation(float rotation);
  // The step an angle faces, within 0 .. totalSteps - 1.
  int StepAt(float angle) const;

  void OnDragBegin(const engine::UiPointerEvent& event) override;
  void OnDrag(const engine::UiPointerEvent& event) override;
  void OnDragEnd(const engine::UiPointerEvent& event) override;

  // Content refuses a drum without its target, or whose snap angle gives no step (0 or less
  // would divide by zero, 720 or more rounds the steps of a turn to 0).
  static std::string Check(const ObjectRotator& rotator);

  void OnCreated() override;
  void OnFrame() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<ObjectRotator>& b);

 private:
  int Wrap(long long step) const;
  bool CanTurn() const { return snapAngle > 0.f && totalSteps > 0; }
};

}  // namespace game

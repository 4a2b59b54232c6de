#include "game/progress/ObjectRotator.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace game {

void ObjectRotator::Describe(engine::ClassBuilder<ObjectRotator>& b) {
  b.Name("ObjectRotator")
      .Field("rotationSpeed", &ObjectRotator::rotationSpeed)
      .Field("dampingCoefficient", &ObjectRotator::dampingCoefficient)
      .Field("snapAngle", &ObjectRotator::snapAngle)
      .Field("snapStrength", &ObjectRotator::snapStrength)
      .Field("targetObject", &ObjectRotator::targetObject)
      .Method("RotateToStep", &ObjectRotator::RotateToStep)
      .Method("SetTargetRotation", &ObjectRotator::SetTargetRotation)
      .Check(&ObjectRotator::Check);
}

int ObjectRotator::StepsFor(float angle) {
  if (!(angle > 0.f) || !std::isfinite(angle)) return 0;
  return engine::Mathf::RoundToInt(360.f / angle);
}

std::string ObjectRotator::Check(const ObjectRotator& rotator) {
  if (!rotator.targetObject) return "the chapter drum has no targetObject to turn";
  if (StepsFor(rotator.snapAngle) < 1)
    return "the chapter drum's snapAngle " + std::to_string(rotator.snapAngle) +
           " gives no door position in a turn (it must be above 0 and below 720)";
  return "";
}

// Once, at creation (content and a scene build set the fields before it), so that a turn asked
// for before the drum's first frame has its steps.
void ObjectRotator::OnCreated() { totalSteps = StepsFor(snapAngle); }

int ObjectRotator::Wrap(long long step) const {
  if (totalSteps < 1) return 0;
  const long long n = totalSteps;
  return static_cast<int>(((step % n) + n) % n);
}

int ObjectRotator::StepAt(float angle) const {
  if (!CanTurn()) return 0;
  const float nearest = engine::Mathf::Round(angle / snapAngle);
  return std::fabs(nearest) < 9e18f ? Wrap(static_cast<long long>(nearest)) : 0;  // NaN too
}

void ObjectRotator::OnFrame() {
  if (!CanTurn()) return;  // content refuses such a drum; one built in code stands still
  float v = angularVelocity;
  if (!isDragging) {
    const float nearest = engine::Mathf::Round(targetRotation / snapAngle);
    v = v + (nearest * snapAngle - targetRotation) * snapStrength;
  }
  angularVelocity = v * dampingCoefficient;
  float angle = std::fmod(std::fmod(targetRotation + v * dampingCoefficient * engine::Time::deltaTime, 360.f) + 360.f,
                          360.f);
  if (angle >= 360.f) angle = 0.f;  // a hair below 0 comes back as 360 in single precision
  if (std::isfinite(angle) && std::isfinite(angularVelocity)) {
    targetRotation = angle;
  } else {
    // A gain that overflowed: the drum stops where it last stood rather than spin on NaN.
    angularVelocity = 0.f;
  }
  targetObject->SetLocalRotation(engine::Quaternion::Euler(0.f, targetRotation, 0.f));
  const int step = StepAt(targetRotation);
  if (step != currentRotationStep) {
    currentRotationStep = step;
    OnRotationStepChanged.Raise(step);
  }
}

void ObjectRotator::OnDragBegin(const engine::UiPointerEvent& event) {
  isDragging = true;
  lastMouseX = event.position.x;
}

// A drag to the right lowers the angle.
void ObjectRotator::OnDrag(const engine::UiPointerEvent& event) {
  angularVelocity -= (event.position.x - lastMouseX) * rotationSpeed * engine::Time::deltaTime;
  lastMouseX = event.position.x;
}

void ObjectRotator::OnDragEnd(const engine::UiPointerEvent&) { isDragging = false; }

void ObjectRotator::RotateToStep(int step) {
  angularVelocity = 0.f;
  targetRotation = snapAngle * static_cast<float>(step);
  currentRotationStep = Wrap(step);
  OnRotationStepChanged.Raise(currentRotationStep);
}

void ObjectRotator::SetTargetRotation(float rotation) {
  targetRotation = rotation;
  angularVelocity = 0.f;
}

void ObjectRotator::DumpState(nlohmann::json& out) const {
  out["angle"] = targetRotation;
  out["velocity"] = angularVelocity;
  out["step"] = currentRotationStep;
  out["totalSteps"] = totalSteps;
  out["dragging"] = isDragging;
}

}  // namespace game

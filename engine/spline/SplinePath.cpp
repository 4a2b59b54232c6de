/*
 * Carries spline queries from the object's local space into the world. Each call by index goes
 * through Get, whose null result becomes a zero, and the transform is read at every call, so
 * moving the object needs no refresh here.
 */
#include "engine/spline/SplinePath.h"

#include "engine/core/Transform.h"

namespace engine {

void SplinePath::Describe(ClassBuilder<SplinePath>& b) { b.Name("SplinePath").Field("splines", &SplinePath::splines); }

const Spline* SplinePath::Get(int index) const {
  // The pointer refers into the vector, so it lasts only until splines is resized or replaced.
  return index >= 0 && index < static_cast<int>(splines.size()) ? &splines[index] : nullptr;
}

Vector3 SplinePath::Position(float t, int index) const {
  const Spline* s = Get(index);
  return s ? GetTransform().TransformPoint(s->Position(t)) : Vector3::Zero();
}

Vector3 SplinePath::Tangent(float t, int index) const {
  const Spline* s = Get(index);
  if (!s) return Vector3::Zero();
  // Normalised again because a scaled transform can change the vector's length.
  return GetTransform().LocalToWorldMatrix().MultiplyVector(s->Tangent(t)).Normalized();
}

float SplinePath::Length(int index) const {
  const Spline* s = Get(index);
  return s ? s->Length() : 0.f;
}

float SplinePath::WorldLength(int index) const {
  const Spline* s = Get(index);
  return s ? s->LengthThrough(GetTransform().LocalToWorldMatrix()) : 0.f;
}

float SplinePath::TotalWorldLength() const {
  Matrix4x4 m = GetTransform().LocalToWorldMatrix();
  float total = 0.f;
  for (const Spline& s : splines) total += s.LengthThrough(m);
  return total;
}

float SplinePath::TotalWorldLength(const std::vector<const SplinePath*>& paths) {
  float total = 0.f;
  // Null entries are skipped, while a holder listed twice counts twice.
  for (const SplinePath* p : paths)
    if (p) total += p->TotalWorldLength();
  return total;
}

}  // namespace engine

#include "engine/physics/ContactSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {
// The share of an overlap taken out per step: all of it at once makes a stack of contacts shake.
constexpr float kPushOut = 0.8f;
}  // namespace

void ContactSolver::BallsOf(const ColliderShape& shape, const ColliderShape& other, std::vector<Ball>& out) {
  out.clear();
  switch (shape.kind) {
    case ColliderShape::Kind::Sphere: out.push_back({shape.center, shape.radius}); break;
    case ColliderShape::Kind::Capsule: {
      out.push_back({shape.a, shape.radius});
      out.push_back({shape.b, shape.radius});
      // A capsule lying across an edge touches it between its ends.
      const Vector3 middle = other.NearestOnSegment(shape.a, shape.b);
      if ((middle - shape.a).SqrMagnitude() > 1e-8f && (middle - shape.b).SqrMagnitude() > 1e-8f)
        out.push_back({middle, shape.radius});
      break;
    }
    case ColliderShape::Kind::Box:
      for (int i = 0; i < 8; ++i) {
        const Vector3 corner = shape.center + shape.axis[0] * (i & 1 ? shape.half[0] : -shape.half[0]) +
                               shape.axis[1] * (i & 2 ? shape.half[1] : -shape.half[1]) +
                               shape.axis[2] * (i & 4 ? shape.half[2] : -shape.half[2]);
        out.push_back({corner, 0.f});
      }
      break;
  }
}

void ContactSolver::Add(const Vector3& point, const Vector3& normal, float depth, Surface surface) {
  Contact c;
  c.point = point;
  c.normal = normal;
  c.depth = depth;
  c.surface = surface;
  contacts_.push_back(c);
}

void ContactSolver::AddContacts(const ColliderShape& moving, const ColliderShape& solid, Surface surface) {
  if (!moving.BoundsOverlap(solid)) return;
  Vector3 normal, surfacePoint;
  float depth = 0.f;
  // The moving shape's balls reaching into the solid one...
  BallsOf(moving, solid, balls_);
  for (const Ball& b : balls_)
    if (solid.Penetration(b.center, b.radius, normal, depth, surfacePoint))
      Add(b.center - normal * b.radius, normal, depth, surface);
  // ...and the solid one's reaching into the moving one (a small block under a wide box).
  BallsOf(solid, moving, balls_);
  for (const Ball& b : balls_)
    if (moving.Penetration(b.center, b.radius, normal, depth, surfacePoint)) Add(surfacePoint, -normal, depth, surface);
}

void ContactSolver::Solve(RigidBody& body, const Vector3& localInertia) {
  if (contacts_.empty()) return;
  Transform& t = body.GetTransform();
  const Vector3 centre = t.Position();
  const Quaternion rotation = t.Rotation();
  const Quaternion toLocal = Quaternion::Inverse(rotation);
  const float inverseMass = body.InverseMass();
  auto inverseInertia = [&](const Vector3& world) {
    Vector3 local = toLocal * world;
    for (int i = 0; i < 3; ++i) local[i] /= std::max(localInertia[i], 1e-9f);
    return rotation * local;
  };
  // The impulse that changes the point's speed along `dir` by 1.
  auto massAlong = [&](const Vector3& arm, const Vector3& dir) {
    const Vector3 turn = Vector3::Cross(arm, dir);
    const float k = inverseMass + Vector3::Dot(inverseInertia(turn), turn);
    return k > 1e-12f ? 1.f / k : 0.f;
  };
  auto speedAt = [&](const Vector3& arm) { return body.velocity + Vector3::Cross(body.angularVelocity, arm); };
  auto apply = [&](const Vector3& impulse, const Vector3& arm) {
    body.velocity += impulse * inverseMass;
    body.angularVelocity += inverseInertia(Vector3::Cross(arm, impulse));
  };

  for (Contact& c : contacts_) {
    c.arm = c.point - centre;
    c.normalMass = massAlong(c.arm, c.normal);
    const float incoming = Vector3::Dot(speedAt(c.arm), c.normal);
    c.bounce = incoming < -kBounceSpeed ? -incoming * c.surface.bounciness : 0.f;
  }
  for (int round = 0; round < kRounds; ++round) {
    for (Contact& c : contacts_) {
      // Along the normal: never pull, only push, until the point leaves at its bounce speed.
      const float along = Vector3::Dot(speedAt(c.arm), c.normal);
      const float pushed = std::max(c.pushed + (c.bounce - along) * c.normalMass, 0.f);
      apply(c.normal * (pushed - c.pushed), c.arm);
      c.pushed = pushed;
      // Across it: stop the sliding, as far as the friction of this push allows.
      const Vector3 v = speedAt(c.arm);
      const Vector3 slide = v - c.normal * Vector3::Dot(v, c.normal);
      const float slideSpeed = slide.Magnitude();
      if (slideSpeed < 1e-7f) continue;
      Vector3 rubbed = c.rubbed - slide * massAlong(c.arm, slide / slideSpeed);
      const float limit = c.surface.friction * c.pushed;
      const float length = rubbed.Magnitude();
      if (length > limit) rubbed *= length > 0.f ? limit / length : 0.f;
      apply(rubbed - c.rubbed, c.arm);
      c.rubbed = rubbed;
    }
  }
  // Out of what it still overlaps; contacts along one normal share the push.
  std::sort(contacts_.begin(), contacts_.end(), [](const Contact& a, const Contact& b) { return a.depth > b.depth; });
  Vector3 push;
  for (const Contact& c : contacts_) {
    const float missing = (c.depth - kSlop) * kPushOut - Vector3::Dot(push, c.normal);
    if (missing > 0.f) push += c.normal * missing;
  }
  if (std::isfinite(push.x) && std::isfinite(push.y) && std::isfinite(push.z)) t.SetPosition(centre + push);
}

}  // namespace engine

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
    case ColliderShape::Kind::Box:  // read in place by AddContacts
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
  if (!Touching(moving, solid)) return;
  Vector3 normal, surfacePoint;
  float depth = 0.f;
  // A box's balls are its kept corners, read in place rather than copied out first.
  auto eachBall = [&](const ColliderShape& shape, const ColliderShape& other, auto&& f) {
    if (shape.kind == ColliderShape::Kind::Box) {
      const Vector3* corners = shape.Corners();
      for (int i = 0; i < 8; ++i) f(corners[i], 0.f);
      return;
    }
    BallsOf(shape, other, balls_);
    for (const Ball& b : balls_) f(b.center, b.radius);
  };
  // The moving shape's balls reaching into the solid one...
  eachBall(moving, solid, [&](const Vector3& center, float radius) {
    if (solid.Penetration(center, radius, normal, depth, surfacePoint))
      Add(center - normal * radius, normal, depth, surface);
  });
  // ...and the solid one's reaching into the moving one (a small block under a wide box).
  eachBall(solid, moving, [&](const Vector3& center, float radius) {
    if (moving.Penetration(center, radius, normal, depth, surfacePoint)) Add(surfacePoint, -normal, depth, surface);
  });
}

void ContactSolver::Solve(RigidBody& body, const Vector3& localInertia) {
  if (contacts_.empty()) return;
  Transform& t = body.GetTransform();
  const Vector3 centre = t.Position();
  const float inverseMass = body.InverseMass();
  // The inverse inertia in world axes, R diag(1 / I) R^T, once for all contacts.
  const Quaternion rotation = t.Rotation();
  const Vector3 axes[3] = {rotation * Vector3::Right(), rotation * Vector3::Up(), rotation * Vector3::Forward()};
  float world[3][3] = {};
  for (int k = 0; k < 3; ++k) {
    const float inv = 1.f / std::max(localInertia[k], 1e-9f);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) world[i][j] += axes[k][i] * axes[k][j] * inv;
  }
  auto inverseInertia = [&](const Vector3& v) {
    return Vector3{world[0][0] * v.x + world[0][1] * v.y + world[0][2] * v.z,
                   world[1][0] * v.x + world[1][1] * v.y + world[1][2] * v.z,
                   world[2][0] * v.x + world[2][1] * v.y + world[2][2] * v.z};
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
    // Any two directions across the normal: friction is limited as a circle, so which does not matter.
    const Vector3 other = std::fabs(c.normal.x) < 0.57f ? Vector3::Right() : Vector3::Up();
    c.across[0] = Vector3::Cross(c.normal, other).Normalized();
    c.across[1] = Vector3::Cross(c.normal, c.across[0]);
    for (int k = 0; k < 2; ++k) c.acrossMass[k] = massAlong(c.arm, c.across[k]);
    const float incoming = Vector3::Dot(speedAt(c.arm), c.normal);
    c.bounce = incoming < -kBounceSpeed ? -incoming * c.surface.bounciness : 0.f;
  }
  // Rounds until the impulses settle (a body at rest needs one or two), at most kRounds.
  for (int round = 0; round < kRounds; ++round) {
    float change = 0.f;
    for (Contact& c : contacts_) {
      // Along the normal: never pull, only push, until the point leaves at its bounce speed.
      const float along = Vector3::Dot(speedAt(c.arm), c.normal);
      const float pushed = std::max(c.pushed + (c.bounce - along) * c.normalMass, 0.f);
      apply(c.normal * (pushed - c.pushed), c.arm);
      change = std::max(change, std::fabs(pushed - c.pushed));
      c.pushed = pushed;
      // Across it: stop the sliding, as far as the friction of this push allows.
      const Vector3 v = speedAt(c.arm);
      float rubbed[2];
      for (int k = 0; k < 2; ++k) rubbed[k] = c.rubbed[k] - Vector3::Dot(v, c.across[k]) * c.acrossMass[k];
      const float limit = c.surface.friction * c.pushed;
      const float length = std::sqrt(rubbed[0] * rubbed[0] + rubbed[1] * rubbed[1]);
      if (length > limit) {
        const float keep = length > 0.f ? limit / length : 0.f;
        rubbed[0] *= keep;
        rubbed[1] *= keep;
      }
      apply(c.across[0] * (rubbed[0] - c.rubbed[0]) + c.across[1] * (rubbed[1] - c.rubbed[1]), c.arm);
      change = std::max({change, std::fabs(rubbed[0] - c.rubbed[0]), std::fabs(rubbed[1] - c.rubbed[1])});
      c.rubbed[0] = rubbed[0];
      c.rubbed[1] = rubbed[1];
    }
    if (change < kSettled) break;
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

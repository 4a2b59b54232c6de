#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class RigidBody;

// The collision response of one moving body against solid shapes that stay where they are.
// Contacts come from small balls on each shape (a sphere itself, the two ends of a capsule and
// its point nearest the other shape, the eight corners of a box) tested against the other shape,
// both ways. Solve then runs a few rounds of impulses at the contacts: they stop the body going
// in, send it back by the surfaces' bounciness when it comes in fast, and rub it along them
// (friction up to the surfaces' friction times the push), so that it tips over, slides and
// settles. Last, the body is moved out of what it still overlaps. The lists are kept from call
// to call: once grown, a frame allocates nothing.
class ContactSolver {
 public:
  struct Surface {
    float bounciness = 0.f;
    float friction = 0.f;
  };

  // Slower than this (metres per second, into the surface) a contact only stops, never bounces:
  // a body at rest is not kept hopping by gravity.
  static constexpr float kBounceSpeed = 0.5f;
  // Overlap left alone, so that a resting body keeps its contacts from step to step.
  static constexpr float kSlop = 0.002f;
  static constexpr int kRounds = 8;
  // An impulse change below this (in a round, at every contact) ends the rounds.
  static constexpr float kSettled = 1e-4f;

  void Clear() { contacts_.clear(); }
  size_t ContactCount() const { return contacts_.size(); }
  // The contacts of a shape that moves with the body against a solid one; false when the two are
  // apart (their bounds do not meet), so that a caller can leave the surface uncomputed.
  bool Touching(const ColliderShape& moving, const ColliderShape& solid) const { return moving.BoundsOverlap(solid); }
  void AddContacts(const ColliderShape& moving, const ColliderShape& solid, Surface surface);
  // Changes the body's velocity, spin and position for the contacts gathered since Clear.
  // `localInertia`: the body's moments of inertia about its local axes.
  void Solve(RigidBody& body, const Vector3& localInertia);

 private:
  struct Ball {
    Vector3 center;
    float radius;
  };
  struct Contact {
    Vector3 point;   // on the moving body
    Vector3 normal;  // out of the solid: the way the body is pushed
    float depth;
    Surface surface;
    Vector3 arm;  // from the body's centre to the point
    float normalMass = 0.f;
    Vector3 across[2];  // two directions along the surface
    float acrossMass[2] = {0.f, 0.f};
    float bounce = 0.f;            // the speed the body should leave with along the normal
    float pushed = 0.f;            // impulse along the normal so far
    float rubbed[2] = {0.f, 0.f};  // friction impulse so far, along `across`
  };
  // Spheres and capsules (a box's corners are read where they are kept).
  static void BallsOf(const ColliderShape& shape, const ColliderShape& other, std::vector<Ball>& out);
  void Add(const Vector3& point, const Vector3& normal, float depth, Surface surface);

  std::vector<Contact> contacts_;
  std::vector<Ball> balls_;
};

}  // namespace engine

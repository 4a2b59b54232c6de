#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Vector3.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/ContactSolver.h"
#include "engine/physics/RayHit.h"
#include "engine/render/Ray.h"

namespace engine {

class Scene;
class Collider;
class RigidBody;

// The physics of one scene, a small deterministic stand-in: it takes part in the frame's physics
// phase (after tweens, before OnAfterFrame) and steps by the frame time:
//   1. every active, enabled, non-kinematic rigid body is integrated, in creation order. A body
//      with solid (non-trigger) colliders then bounces off the solid colliders that move with no
//      dynamic body (floors, walls, tiles, kinematic bodies): ContactSolver. Moving bodies pass
//      through each other. A body that would travel more than half its size in one step takes
//      the step in parts (at most kMaxParts), so that it does not pass through a thin floor.
//      The parts test only the solids near the body's way through the step (found once a step);
//      a part that takes the body off that way tests them all.
//      A body that lay still on solids for kStillSteps steps sleeps (is not stepped) until code
//      gives it a force, a velocity or a pose, or a solid near it moves, comes or goes;
//   2. overlaps are found among the active, enabled colliders (each of a few triggers against
//      every collider, or else a sweep along the axis of widest spread; then the exact test) for
//      pairs in which at least one collider is a trigger;
//      colliders on one object, or moving with one rigid body, never pair;
//   3. every overlap that was not there in the previous step is reported: OnTriggerContact(other)
//      on every component of each collider's object, first collider in creation order first. An
//      overlap that persists is not reported again; one that ends (also by switching a collider
//      off or deactivating its object) and starts again is. Contacts found in one step are all
//      reported, even when a handler switches a collider off meanwhile.
// The world comes into being with the first collider or rigid body of a live scene and goes away
// with the last one. A scene that may get its first collider from inside an input handler should
// create it up front with For(), so that the scene's system list does not grow during its own walk.
class PhysicsWorld : public FrameSystem {
 public:
  static Vector3 gravity;
  static constexpr int kMaxParts = 8;
  // A body on solids slower than these for kStillSteps steps in a row falls asleep.
  static constexpr float kStillSpeed = 0.02f;         // metres per second
  static constexpr float kStillSpin = 0.05f;          // radians per second
  static constexpr int kStillSteps = 30;
  // A solid that moved wakes the sleeping bodies within this distance of its old or new place.
  static constexpr float kWakeMargin = 0.1f;
  // Up to this many triggers, overlaps are looked for trigger by trigger instead of by a sweep.
  static constexpr size_t kFewTriggers = 8;

  static PhysicsWorld& For(Scene& scene);
  static PhysicsWorld* Find(const Scene* scene);
  // Ray casts on a scene without a world hit nothing.
  static bool Raycast(const Scene* scene, const Vector3& origin, const Vector3& direction, RayHit& hit,
                      bool includeTriggers = true);
  static bool Raycast(const Scene* scene, const Ray& ray, RayHit& hit, bool includeTriggers = true) {
    return Raycast(scene, ray.origin, ray.direction, hit, includeTriggers);
  }

  ~PhysicsWorld() override;
  void PhysicsPhase() override;
  void Step(float dt);

  // The nearest collider along the ray, without a distance limit; among equally near ones the
  // first created. `direction` need not be normalised; a zero direction hits nothing.
  bool Raycast(const Vector3& origin, const Vector3& direction, RayHit& hit, bool includeTriggers = true) const;
  bool Raycast(const Ray& ray, RayHit& hit, bool includeTriggers = true) const {
    return Raycast(ray.origin, ray.direction, hit, includeTriggers);
  }
  // Every collider along the ray, nearest first (equal distances in creation order).
  std::vector<RayHit> RaycastAll(const Vector3& origin, const Vector3& direction, bool includeTriggers = true) const;

  size_t ColliderCount() const { return colliders_.size(); }
  size_t BodyCount() const { return bodies_.size(); }
  size_t ContactCount() const { return contacts_.size(); }

  // Drops the collider's overlaps of the last step (it was switched off).
  void ForgetContacts(const Collider& c);
  void Add(Collider& c);
  void Remove(Collider& c);
  // A collider switched on or off (its object activated or deactivated, the collider enabled or
  // disabled, or removed): only colliders switched on take part, so only they are walked.
  void SwitchedOn(Collider& c);
  void SwitchedOff(Collider& c);
  void Add(RigidBody& b);
  void Remove(RigidBody& b);

 private:
  explicit PhysicsWorld(Scene& scene) : scene_(scene) {}
  void DropIfEmpty();
  void CollectColliders();
  bool CollectSameColliders();
  void MoveBodies(float dt);
  void MoveWithContacts(RigidBody& body, size_t first, size_t last, float dt);
  void SortSolids();
  bool ResortSolids();
  void ClassifySolids();
  // Lower edge first along the sort axis, then the slot: a total order.
  bool SlotBefore(uint32_t p, uint32_t q) const;
  void FindNearSolids(const Vector3& low, const Vector3& high);
  bool StaysAsleep(const RigidBody& body, size_t first, size_t last) const;
  void NoteStillness(RigidBody& body);
  void FindContacts();

  struct Entry {
    Collider* collider;
    // The collider's own world shape: no collider's shape is built again during a step but for
    // those of the body being moved, which the step builds itself.
    const ColliderShape* shape;
    const void* object;
    const RigidBody* body;
    uint64_t serial;
    bool trigger;
    bool dynamic;  // moves with a dynamic body
  };
  Scene& scene_;
  std::vector<Collider*> colliders_;  // creation order
  // The colliders switched on, in creation order: most of a scene's colliders wait switched off
  // in pools, and a step or a ray cast never looks at those.
  std::vector<Collider*> on_;
  std::vector<RigidBody*> bodies_;    // creation order
  // Overlapping pairs of the last step, by collider serials (lower first), sorted.
  std::vector<std::pair<uint64_t, uint64_t>> contacts_;
  std::vector<std::pair<uint64_t, uint64_t>> current_;
  std::vector<std::pair<uint64_t, uint64_t>> fresh_;
  struct SweepBox {
    float lo, hi;    // along the sweep axis
    float lo1, hi1;  // the other two axes
    float lo2, hi2;
    uint32_t index;  // into entries_
    bool trigger;
  };
  std::vector<Entry> entries_;  // the colliders of this step, in creation order
  std::vector<uint32_t> solids_;  // entries_ that bodies bounce off
  // The bounds of solids_, in its order, packed tight for the walk that finds a body's near ones.
  struct SolidBounds {
    Vector3 min, max;
    uint32_t index;  // into entries_
  };
  std::vector<SolidBounds> solidBounds_;
  // Places in solidBounds_ sorted along the axis on which the solids spread most by their lower
  // edge there, without the few much wider than most (floors, long walls), which are kept apart:
  // a body's near solids come from a binary search and the wide ones. Sorted by the first body of
  // a step that needs it when many do (kFewLookups); while the solids are the same ones, from the
  // last step's order, which their moves barely change.
  std::vector<uint32_t> sortedSlots_, wideSlots_;
  uint64_t sortedKey_ = 0;  // solidsKey_ of the solids the slots were classified for
  std::vector<float> extents_;
  double sortedReach_ = 0.;  // the widest of the sorted solids along the axis
  int sortAxis_ = 0;
  bool sortedThisStep_ = false;
  // Bodies that looked for their near solids in this step and in the last one: up to about
  // kFewLookups, each looks at every solid instead.
  static constexpr int kFewLookups = 16;
  int lookupsThisStep_ = 0, lookupsLastStep_ = 0;
  std::vector<uint32_t> near_;  // solids_ near the body being moved, in solids_' order
  // Solid entries_ moving with a dynamic body, by body.
  std::vector<std::pair<const RigidBody*, uint32_t>> moving_;
  // Solid entries_ whose shapes were built again since the last step; which solids there were
  // (their count and serials), to wake every resting body when one went away or came.
  std::vector<uint32_t> movedSolids_;
  uint64_t solidsBuiltBefore_ = 0;
  uint64_t solidsKey_ = 0, lastSolidsKey_ = 0;
  ContactSolver solver_;
  std::vector<SweepBox> sweep_;
  std::vector<uint32_t> triggers_;  // entries_ that are triggers, kept with them
  bool stepping_ = false;
};

}  // namespace engine

// A collider's world shape and body are kept between steps and made again only when what they
// come from changed: the pose of the object or of anything above it, the collider's own centre and
// size, or the hierarchy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

using engine::BoxCollider;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
using testing_support::SetLocalAxis;

namespace {

class WorldShapeTest : public testing_support::EngineFixture {};

// Three colliders of different shape share one object two levels below the root, so a single
// change of pose has to reach all of them.
TEST_F(WorldShapeTest, TheShapeFollowsEveryChangeOfWhatItIsMadeOf) {
  SceneObject& root = scene.CreateObject("Root");
  SceneObject& arm = scene.CreateObject("Arm", &root.transform);
  SceneObject& hand = scene.CreateObject("Hand", &arm.transform);
  auto& box = hand.AddComponent<BoxCollider>();
  box.size = Vector3::One();
  auto& sphere = hand.AddComponent<engine::SphereCollider>();
  sphere.radius = 0.5f;
  auto& capsule = hand.AddComponent<engine::CapsuleCollider>();
  capsule.radius = 0.5f;
  capsule.height = 2.f;
  struct Change {
    const char* label;
    std::function<void()> apply;
    Vector3 boxCenter, boxMax;  // the box's world centre and upper bound corner afterwards
    float sphereRadius, capsuleTop;
  };
  // The rows add up, each starting from the state the one before left. Scaling the middle by 2
  // doubles the box's half size to 1. The quarter turn lays the capsule along x, so its top falls
  // from 2 to its scaled radius, 1. The local centre {0.5, 0, 0} is then turned to y and doubled,
  // putting the box at {1, 1, 0}. Moving under the root keeps the local pose but sheds the
  // middle's scale, so the sizes halve again.
  const Change changes[] = {
      {"nothing yet", [] {}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0.5f, 1.f},
      {"the root moved", [&] { root.transform.SetLocalPosition({1, 0, 0}); }, {1, 0, 0}, {1.5f, 0.5f, 0.5f}, 0.5f, 1.f},
      {"the middle scaled", [&] { arm.transform.SetLocalScale({2, 2, 2}); }, {1, 0, 0}, {2, 1, 1}, 1.f, 2.f},
      {"the object turned", [&] { hand.transform.SetLocalRotation(Quaternion::Euler(0, 0, 90)); }, {1, 0, 0}, {2, 1, 1},
       1.f, 1.f},
      {"a centre set", [&] { box.center = {0.5f, 0, 0}; }, {1, 1, 0}, {2, 2, 1}, 1.f, 1.f},
      {"sizes set", [&] { box.size = {2, 2, 2}, sphere.radius = 1.f, capsule.height = 4.f; }, {1, 1, 0}, {3, 3, 2}, 2.f, 1.f},
      {"a field set to NaN and back",
       [&] { SetLocalAxis(root.transform, 1, NAN), SetLocalAxis(root.transform, 1, 0); },
       {1, 1, 0}, {3, 3, 2}, 2.f, 1.f},
      {"moved under another parent", [&] { hand.transform.SetParent(&root.transform, false); }, {1, 0.5f, 0},
       {2, 1.5f, 1}, 1.f, 0.5f},
  };
  // Asking for the shapes in each round leaves kept ones behind, so the next change is tried
  // against a shape that could be stale.
  for (const Change& c : changes) {
    SCOPED_TRACE(c.label);
    c.apply();
    const engine::ColliderShape& b = box.WorldShape();
    EXPECT_NEAR((b.center - c.boxCenter).Magnitude(), 0.f, 1e-5f) << b.center.x << " " << b.center.y;
    EXPECT_NEAR((b.max - c.boxMax).Magnitude(), 0.f, 1e-5f) << b.max.x << " " << b.max.y << " " << b.max.z;
    EXPECT_NEAR(sphere.WorldShape().radius, c.sphereRadius, 1e-5f);
    // Measured from the capsule's own centre, so that only its size and turn count, not where it
    // has moved.
    EXPECT_NEAR(capsule.WorldShape().max.y - capsule.WorldShape().center.y, c.capsuleTop, 1e-5f);
  }
}

// A shape that only moved (here or above, its rotation and scale kept) is taken along instead of
// made again: it must come out as a shape made afresh on a copy, bit for bit, NaNs and all.
TEST_F(WorldShapeTest, AShapeThatOnlyMovedIsTheOneMadeAfresh) {
  SceneObject& root = scene.CreateObject("Root");
  SceneObject& hand = scene.CreateObject("Hand", &root.transform);
  // A turned root and an uneven scale on the child make the arithmetic round, so a shortcut that
  // computes in another order would show in the last bits.
  root.transform.SetLocalRotation(Quaternion::Euler(10, 20, 30));
  hand.transform.SetLocalScale({0.5f, 2, 1});
  auto& box = hand.AddComponent<BoxCollider>();
  box.size = {1, 0.2f, 3};
  box.center = {0.1f, 0, -0.2f};
  auto& sphere = hand.AddComponent<engine::SphereCollider>();
  sphere.radius = 0.7f;
  // The step back from infinity matters most: a shape carried along by adding the difference of
  // positions would be stuck at NaN, since infinity minus infinity has no value. The turn is no
  // mere move and must lead to a remade shape, from which the last move then starts.
  const std::function<void()> moves[] = {
      [&] { hand.transform.SetLocalPosition({0.3f, -7.1f, 2}); },
      [&] { root.transform.SetLocalPosition({-2.5f, 0.1f, 1e-3f}); },
      [&] { root.transform.SetLocalPosition({INFINITY, 0, 0}); },
      [&] { root.transform.SetLocalPosition({1, 2, 3}); },
      [&] { hand.transform.SetLocalRotation(Quaternion::Euler(0, 0, 45)), box.WorldShape(), sphere.WorldShape(); },
      [&] { hand.transform.SetLocalPosition({4, 0, -1}); },
  };
  // Bytes are compared instead of values because NaN is unequal to itself, which would fail equal
  // shapes, and because 0 equals -0, which would hide a difference.
  auto same = [](const engine::ColliderShape& a, const engine::ColliderShape& b) {
    auto bits = [](const Vector3& u, const Vector3& v) { return std::memcmp(&u, &v, sizeof(Vector3)) == 0; };
    bool axes = true;
    for (int i = 0; i < 3; ++i) axes = axes && bits(a.axis[i], b.axis[i]);
    return axes && bits(a.center, b.center) && bits(a.half, b.half) && bits(a.extent, b.extent) && bits(a.min, b.min) &&
           bits(a.max, b.max) && std::memcmp(&a.radius, &b.radius, sizeof(float)) == 0 &&
           std::memcmp(&a.boundsSize, &b.boundsSize, sizeof(float)) == 0;
  };
  int step = 0;
  for (const auto& move : moves) {
    SCOPED_TRACE(step++);
    // Both shapes are made before the move; without a kept shape there would be nothing to take
    // along, and the comparison would set two fresh ones side by side.
    box.WorldShape();
    sphere.WorldShape();
    move();
    SceneObject& copyRoot = scene.CreateObject("CopyRoot");
    SceneObject& copy = scene.CreateObject("Copy", &copyRoot.transform);
    // Local values are copied level by level, not the resulting world pose, so the copy's world
    // pose goes through the same calculation as the original's.
    for (auto [from, to] : {std::pair{&root, &copyRoot}, std::pair{&hand, &copy}}) {
      to->transform.SetLocalPosition(from->transform.localPosition);
      to->transform.SetLocalRotation(from->transform.localRotation);
      to->transform.SetLocalScale(from->transform.localScale);
    }
    // New colliders each round have no earlier shape to reuse, and size and centre are set before
    // their first `WorldShape` call.
    auto& freshBox = copy.AddComponent<BoxCollider>();
    freshBox.size = box.size;
    freshBox.center = box.center;
    auto& freshSphere = copy.AddComponent<engine::SphereCollider>();
    freshSphere.radius = sphere.radius;
    EXPECT_TRUE(same(box.WorldShape(), freshBox.WorldShape()));
    EXPECT_TRUE(same(sphere.WorldShape(), freshSphere.WorldShape()));
  }
}

// The world pose's stamp moves on when the object or anything above it moved, and only then.
TEST_F(WorldShapeTest, TheWorldStampChangesOnlyWithThePose) {
  SceneObject& root = scene.CreateObject("Root");
  SceneObject& child = scene.CreateObject("Child", &root.transform);
  SceneObject& other = scene.CreateObject("Other");
  const uint64_t before = child.transform.WorldStamp();
  const uint64_t otherBefore = other.transform.WorldStamp();
  EXPECT_EQ(child.transform.WorldStamp(), before);
  // Writing a value that is already there must not count as a move, or whatever is kept by the
  // stamp would be made again for nothing.
  root.transform.SetLocalPosition({0, 0, 0});  // the same value again
  EXPECT_EQ(child.transform.WorldStamp(), before);
  root.transform.SetLocalPosition({0, 3, 0});
  // Only the root was touched, yet the child's stamp has to differ. The test asks for a different
  // value, not a larger one.
  EXPECT_NE(child.transform.WorldStamp(), before);
  EXPECT_EQ(child.transform.Position(), (Vector3{0, 3, 0}));
  EXPECT_EQ(child.transform.LocalToWorld().MultiplyPoint3x4(Vector3::Zero()), (Vector3{0, 3, 0}));
  EXPECT_EQ(other.transform.WorldStamp(), otherBefore);
}

// The body a collider moves with is looked up again whenever the hierarchy changed.
TEST_F(WorldShapeTest, TheBodyIsFoundAgainAfterTheHierarchyChanged) {
  SceneObject& a = scene.CreateObject("A");
  SceneObject& b = scene.CreateObject("B");
  SceneObject& part = scene.CreateObject("Part", &a.transform);
  auto& box = part.AddComponent<BoxCollider>();
  // Asked before any body exists, so that "none" is an answer that could be kept too; adding a
  // body to the parent must undo it.
  EXPECT_EQ(box.AttachedBody(), nullptr);
  auto& bodyA = a.AddComponent<engine::RigidBody>();
  EXPECT_EQ(box.AttachedBody(), &bodyA);
  auto& bodyB = b.AddComponent<engine::RigidBody>();
  part.transform.SetParent(&b.transform);
  EXPECT_EQ(box.AttachedBody(), &bodyB);
  // Destroys the component alone; B and the part below it live on. A still has its body, but the
  // part has left A, so the answer is none.
  scene.Destroy(bodyB);
  scene.FlushDestroyed();
  EXPECT_EQ(box.AttachedBody(), nullptr);
  // A body on the collider's own object counts as well, not just one above it.
  auto& own = part.AddComponent<engine::RigidBody>();
  EXPECT_EQ(box.AttachedBody(), &own);
}

// A change above the object counts as much as one on it; one elsewhere keeps the body.
TEST_F(WorldShapeTest, TheBodyFollowsChangesAboveTheObject) {
  SceneObject& carrier = scene.CreateObject("Carrier");
  auto& carried = carrier.AddComponent<engine::RigidBody>();
  SceneObject& middle = scene.CreateObject("Middle");
  SceneObject& part = scene.CreateObject("Part", &middle.transform);
  auto& box = part.AddComponent<BoxCollider>();
  EXPECT_EQ(box.AttachedBody(), nullptr);
  // The part's own parent stays the same; the link that changes is one level higher, so watching
  // the part's transform alone would miss it.
  middle.transform.SetParent(&carrier.transform);
  EXPECT_EQ(box.AttachedBody(), &carried);
  scene.CreateObject("Elsewhere").AddComponent<engine::RigidBody>();
  EXPECT_EQ(box.AttachedBody(), &carried);
  // The nearest body upward wins over the carrier's, and once it is destroyed the search reaches
  // the carrier again.
  auto& nearer = middle.AddComponent<engine::RigidBody>();
  EXPECT_EQ(box.AttachedBody(), &nearer);
  scene.Destroy(nearer);
  scene.FlushDestroyed();
  EXPECT_EQ(box.AttachedBody(), &carried);
}

}  // namespace

/*
 * Checks how bodies turn forces, impulses and torques into motion, against closed formulas. A test
 * sets up a body, applies something to it and reads the velocity at once or the pose after some
 * frames. Frames stand for fixed steps of `kStep`, 120 of them making one second, and the expected
 * numbers depend on that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "support/EngineFixture.h"

using engine::ForceKind;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vector3;
using testing_support::EngineFixture;
using testing_support::kStep;

namespace {

class RigidBodyPhysicsTest : public EngineFixture {
 protected:
  // Gravity is off unless asked for and angular drag is zero, so what a test applies is the only
  // thing that changes the motion.
  RigidBody& Body(float mass, bool gravity = false) {
    SceneObject& o = scene.CreateObject("body");
    auto& b = o.AddComponent<RigidBody>();
    b.mass = mass;
    b.gravity = gravity;
    b.angularDrag = 0.f;
    return b;
  }
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(RigidBodyPhysicsTest, ImpulseChangesVelocityByImpulseOverMass) {
  struct Case {
    float mass;
    Vector3 impulse;
    ForceKind kind;
    Vector3 velocity;
  };
  std::vector<Case> cases = {
      {1.f, {2, 4, -3}, ForceKind::Impulse, {2, 4, -3}},
      {2.f, {2, 4, -3}, ForceKind::Impulse, {1, 2, -1.5f}},
      {0.5f, {0, 5, 0}, ForceKind::Impulse, {0, 10, 0}},
      {4.f, {0, 5, 0}, ForceKind::Velocity, {0, 5, 0}},
  };
  // An impulse is divided by the mass, {2, 4, -3} on 2 kg giving {1, 2, -1.5}, while the
  // `Velocity` kind is not: 4 kg still gets the full 5. One frame then moves the body by exactly
  // one step of that velocity.
  for (auto& c : cases) {
    RigidBody& b = Body(c.mass);
    b.AddForce(c.impulse, c.kind);
    ExpectNear(b.velocity, c.velocity);  // at once, before any step
    Frames(1);
    ExpectNear(b.GetTransform().Position(), c.velocity * kStep);
  }
  RigidBody& massless = Body(0.f);  // a content slip must not divide by zero
  massless.AddForce({1, 0, 0}, ForceKind::Impulse);
  EXPECT_TRUE(std::isfinite(massless.velocity.x));
}

TEST_F(RigidBodyPhysicsTest, KinematicBodiesIgnoreForcesAndStayPut) {
  RigidBody& b = Body(1.f, true);
  b.kinematic = true;
  b.AddForce({0, 4, 0}, ForceKind::Impulse);
  b.AddTorque({1, 0, 0}, ForceKind::Impulse);
  Frames(10);
  ExpectNear(b.velocity, Vector3::Zero());
  ExpectNear(b.GetTransform().Position(), Vector3::Zero());
  b.kinematic = false;  // released, as a lock's halves are
  // The impulse given while kinematic must be dropped, not saved up: had it been kept, the
  // velocity here would be 8.
  b.AddForce({0, 4, 0}, ForceKind::Impulse);
  ExpectNear(b.velocity, {0, 4, 0});
}

TEST_F(RigidBodyPhysicsTest, GravityAndForcesIntegrateOverTime) {
  RigidBody& falling = Body(1.f, true);
  RigidBody& pushed = Body(2.f);
  for (int i = 0; i < 120; ++i) {
    pushed.AddForce({4, 0, 0});  // a force lasts one step: 4 N on 2 kg for 1 s gives 2 m/s
    Frames(1);
  }
  EXPECT_NEAR(falling.velocity.y, -9.81f, 1e-3f);
  // Stepping differs from the exact fall by about g / 2 times one step, 4.905 / 120 = 0.041, which
  // is why the tolerance is as wide as 0.05.
  EXPECT_NEAR(falling.GetTransform().Position().y, -0.5f * 9.81f, 0.05f);
  EXPECT_NEAR(pushed.velocity.x, 2.f, 1e-3f);
}

TEST_F(RigidBodyPhysicsTest, TorqueImpulseSpinsByTheInverseInertia) {
  RigidBody& cube = Body(1.f);
  // The inertia comes from the collider: 0.1 divided by 1 / 6 is 0.6 rad/s, and after one second
  // the cube has turned 0.6 rad, about 34.4 degrees.
  cube.Owner().AddComponent<engine::BoxCollider>().size = {1, 1, 1};
  cube.AddTorque({0, 0.1f, 0}, ForceKind::Impulse);
  ExpectNear(cube.angularVelocity, {0, 0.6f, 0});  // unit cube: I = m / 6
  Frames(120);
  EXPECT_NEAR(cube.GetTransform().EulerAngles().y, 0.6f * engine::Mathf::Rad2Deg, 0.1f);

  RigidBody& fast = Body(1.f);
  // Far more spin than allowed; after a step the speed must sit at the body's own limit.
  fast.AddTorque({0, 100, 0}, ForceKind::Impulse);
  Frames(1);
  EXPECT_NEAR(fast.angularVelocity.Magnitude(), fast.maxAngularSpeed, 1e-3f);
}

TEST_F(RigidBodyPhysicsTest, DumpShowsPositionAndVelocity) {
  RigidBody& b = Body(1.f);
  b.GetTransform().SetLocalPosition({1, 2, 3});
  b.velocity = {0, -1, 0};
  nlohmann::json out = nlohmann::json::object();
  b.DumpState(out);
  EXPECT_EQ(out["position"], nlohmann::json({1.f, 2.f, 3.f}));
  EXPECT_EQ(out["velocity"], nlohmann::json({0.f, -1.f, 0.f}));
}

}  // namespace

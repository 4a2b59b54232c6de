#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::RigidBody;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vector3;
using testing_support::EngineFixture;
using testing_support::SetLocalAxis;
using testing_support::ShiftLocalAxis;

namespace {

// Moving bodies against the solid colliders that move with no body: a floor whose top is at
// y = 0 and whatever a test adds.
class CollisionResponseTest : public EngineFixture {
 protected:
  CollisionResponseTest() { floor = &Solid("floor", {0, -0.5f, 0}, {20, 1, 20}); }

  BoxCollider& Solid(const std::string& name, Vector3 at, Vector3 size) {
    SceneObject& o = scene.CreateObject(name);
    o.transform.SetLocalPosition(at);
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    return c;
  }
  template <class C>
  RigidBody& Body(Vector3 at, C*& collider) {
    SceneObject& o = scene.CreateObject("body");
    o.transform.SetLocalPosition(at);
    collider = &o.AddComponent<C>();
    return o.AddComponent<RigidBody>();
  }
  RigidBody& Ball(Vector3 at, float radius = 0.25f) {
    SphereCollider* c = nullptr;
    RigidBody& b = Body(at, c);
    c->radius = radius;
    return b;
  }
  static float Y(const RigidBody& b) { return b.GetTransform().Position().y; }
  void Seconds(float s) { Frames(static_cast<int>(s * 120.f + 0.5f)); }

  BoxCollider* floor = nullptr;
};

// Each kind of moving shape falls, lands and comes to rest on the floor, neither in it nor above.
TEST_F(CollisionResponseTest, EveryShapeSettlesOnTheFloor) {
  SphereCollider* sphere = nullptr;
  RigidBody& ball = Body({-4, 2, 0}, sphere);
  sphere->radius = 0.3f;
  BoxCollider* box = nullptr;
  RigidBody& coin = Body({0, 2, 0}, box);
  box->size = {0.4f, 0.05f, 0.4f};
  CapsuleCollider* capsule = nullptr;
  RigidBody& lying = Body({4, 2, 0}, capsule);
  capsule->radius = 0.2f;
  capsule->height = 1.f;
  capsule->axis = 0;
  Seconds(3);
  struct Case {
    const char* name;
    const RigidBody& body;
    float restingY;
  };
  for (const Case& c : {Case{"sphere", ball, 0.3f}, Case{"flat box", coin, 0.025f}, Case{"capsule", lying, 0.2f}}) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(Y(c.body), c.restingY, 0.01f);
    EXPECT_LT(c.body.velocity.Magnitude(), 0.05f);
  }
}

// A bouncy ball leaves the floor at its bounciness times the speed it came in with, so it rises
// to that squared of its height; without bounciness it stays down at once.
TEST_F(CollisionResponseTest, BouncinessSendsBackItsShareOfTheSpeed) {
  struct Case {
    float bounciness;
    float rebound;  // of the drop height
  };
  for (const Case& c : {Case{0.5f, 0.25f}, Case{0.f, 0.f}}) {
    SCOPED_TRACE(c.bounciness);
    RigidBody& ball = Ball({0, 2.25f, 0});
    ball.Owner().GetComponent<Collider>()->bounciness = c.bounciness;
    float lowest = 10.f, highest = -10.f;
    bool bounced = false;
    for (int i = 0; i < 240; ++i) {
      Frames(1);
      lowest = std::min(lowest, Y(ball));
      if (ball.velocity.y > 0.f) bounced = true;
      if (bounced) highest = std::max(highest, Y(ball));
    }
    EXPECT_GT(lowest, 0.2f);  // never sinks in
    if (c.rebound > 0.f) {
      EXPECT_NEAR(highest - 0.25f, 2.f * c.rebound, 0.08f);
    } else {
      EXPECT_LT(highest - 0.25f, 0.01f);
    }
    ball.Owner().SetActive(false);
  }
}

// Friction stops a sliding box; on a surface without friction it slides on at its speed.
TEST_F(CollisionResponseTest, FrictionStopsSlidingAndNoFrictionKeepsIt) {
  BoxCollider* rough = nullptr;
  RigidBody& stopping = Body({-5, 0.25f, 0}, rough);
  rough->size = {0.5f, 0.5f, 0.5f};
  BoxCollider* slippery = nullptr;
  RigidBody& sliding = Body({-5, 0.25f, 5}, slippery);
  slippery->size = {0.5f, 0.5f, 0.5f};
  slippery->friction = 0.f;
  stopping.velocity = sliding.velocity = {3, 0, 0};
  Seconds(2);
  EXPECT_LT(stopping.velocity.Magnitude(), 0.05f);
  EXPECT_LT(stopping.GetTransform().Position().x, -3.f);
  EXPECT_NEAR(sliding.velocity.x, 3.f, 0.05f);
  EXPECT_NEAR(Y(sliding), 0.25f, 0.01f);
}

// A box dropped on one edge tips over and lies flat, one of its faces down.
TEST_F(CollisionResponseTest, ABoxLandingOnAnEdgeTipsOverFlat) {
  BoxCollider* box = nullptr;
  RigidBody& block = Body({0, 1.5f, 0}, box);
  box->size = {0.6f, 0.3f, 0.6f};
  block.GetTransform().SetLocalRotation(engine::Quaternion::Euler({0, 0, 35}));
  Seconds(4);
  const Vector3 up = block.GetTransform().Rotation() * Vector3::Up();
  EXPECT_GT(std::fabs(up.y), 0.999f) << up.x << " " << up.y << " " << up.z;
  EXPECT_NEAR(Y(block), 0.15f, 0.01f);
  EXPECT_LT(block.angularVelocity.Magnitude(), 0.05f);
}

// A fast body in a long frame takes its step in parts and lands on a thin floor instead of
// passing through it; walls send it back.
TEST_F(CollisionResponseTest, FastBodiesDoNotPassThroughThinSolids) {
  floor->Owner().SetActive(false);
  Solid("thin floor", {0, -0.05f, 0}, {20, 0.1f, 20});
  Solid("wall", {3, 1, 0}, {0.1f, 2, 20});
  RigidBody& falling = Ball({0, 4, 0}, 0.1f);
  falling.velocity = {0, -30, 0};
  RigidBody& thrown = Ball({2, 0.5f, 0}, 0.1f);
  thrown.velocity = {25, 0, 0};
  for (int i = 0; i < 30; ++i) scene.Frame(1.f / 30.f);
  EXPECT_NEAR(Y(falling), 0.1f, 0.01f);
  EXPECT_LT(thrown.GetTransform().Position().x, 2.95f);
}

// Over a row of small blocks, fast balls dropped over the left edge, the middle and the right edge
// of a block each come to rest on it: a step tests every solid that a body's way reaches, the
// small ones that start well before it too.
TEST_F(CollisionResponseTest, FastBodiesLandOnEveryPartOfSmallSolidsAmongMany) {
  for (int i = 0; i < 12; ++i) Solid("block", {static_cast<float>(i), 0.75f, 0}, {0.5f, 0.5f, 0.5f});  // tops at 1
  std::vector<RigidBody*> balls;
  for (int block : {0, 5, 11})
    for (float over : {-0.24f, 0.f, 0.24f}) {
      balls.push_back(&Ball({static_cast<float>(block) + over, 3, 0}, 0.05f));
      balls.back()->velocity = {0, -20, 0};
    }
  Seconds(1);
  for (const RigidBody* ball : balls) {
    const Vector3 p = ball->GetTransform().Position();
    EXPECT_NEAR(p.y, 1.05f, 0.01f) << "dropped at x = " << p.x;
  }
}

// A ball bouncing over a row of blocks takes the same way to the last bit whether few bodies
// step beside it (each looks at every solid) or many (the solids are sorted for a search).
TEST_F(CollisionResponseTest, ABodyMeetsTheSameSolidsBesideFewOrManyOthers) {
  for (int i = 0; i < 12; ++i) {
    BoxCollider& block = Solid("block", {static_cast<float>(i), 0.25f * static_cast<float>(i % 3), 0}, {0.9f, 0.5f, 1});
    block.bounciness = 0.6f;
  }
  std::vector<RigidBody*> others;
  for (int i = 0; i < 24; ++i) {
    others.push_back(&Ball({-6.f - static_cast<float>(i % 4), 6.f + static_cast<float>(i / 4), 0}));
    others.back()->gravity = false;
    others.back()->Owner().SetActive(false);
  }
  auto way = [&] {
    RigidBody& ball = Ball({0, 3, 0}, 0.2f);
    ball.velocity = {5, -4, 0.5f};
    std::vector<float> out;
    for (int i = 0; i < 240; ++i) {
      Frames(1);
      const Vector3 p = ball.GetTransform().Position();
      out.insert(out.end(), {p.x, p.y, p.z, ball.velocity.x, ball.velocity.y, ball.velocity.z});
    }
    ball.Owner().SetActive(false);
    return out;
  };
  const std::vector<float> alone = way();
  for (RigidBody* other : others) other->Owner().SetActive(true);
  EXPECT_EQ(way(), alone);
}

// Only solid colliders without a dynamic body stop a body: triggers, other moving bodies and
// the body's own colliders let it through; a kinematic body's collider holds it until let go.
TEST_F(CollisionResponseTest, TriggersAndMovingBodiesLetBodiesThroughKinematicOnesDoNot) {
  BoxCollider& trigger = Solid("trigger", {-3, 1, 0}, {2, 0.2f, 2});
  trigger.trigger = true;
  RigidBody& throughTrigger = Ball({-3, 2, 0});
  BoxCollider* lidCollider = nullptr;
  RigidBody& lid = Body({0, 1, 0}, lidCollider);
  lidCollider->size = {2, 0.2f, 2};
  lid.gravity = false;
  RigidBody& throughBody = Ball({0, 2, 0});
  BoxCollider* shelfCollider = nullptr;
  RigidBody& shelf = Body({3, 1, 0}, shelfCollider);
  shelfCollider->size = {2, 0.2f, 2};
  shelf.kinematic = true;
  RigidBody& onShelf = Ball({3, 2, 0});
  Seconds(2);
  EXPECT_NEAR(Y(throughTrigger), 0.25f, 0.01f);
  EXPECT_NEAR(Y(throughBody), 0.25f, 0.01f);
  EXPECT_NEAR(Y(onShelf), 1.1f + 0.25f, 0.01f);
  EXPECT_NEAR(Y(lid), 1.f, 1e-4f);
  // Let go, the shelf moves like any body: it lands on the floor, and the ball passes through it.
  shelf.kinematic = false;
  Seconds(2);
  EXPECT_NEAR(Y(shelf), 0.1f, 0.02f);
  EXPECT_NEAR(Y(onShelf), 0.25f, 0.01f);
}

}  // namespace

// A body lying still falls asleep and is left alone; whatever could move it wakes it: a force or a
// velocity from code, its pose set, the floor under it moved or gone. A solid moving far away
// does not.
TEST_F(CollisionResponseTest, ABodyAtRestSleepsUntilSomethingCouldMoveIt) {
  struct Case {
    const char* name;
    std::function<void(RigidBody&, BoxCollider& floor, BoxCollider& faraway)> disturb;
    bool wakes;
  };
  const Case cases[] = {
      {"nothing", [](RigidBody&, BoxCollider&, BoxCollider&) {}, false},
      {"a solid far away moves", [](RigidBody&, BoxCollider&, BoxCollider& far) { ShiftLocalAxis(far.GetTransform(), 0, 1.f); }, false},
      {"a force", [](RigidBody& b, BoxCollider&, BoxCollider&) { b.AddForce({0, 400, 0}); }, true},
      {"a velocity", [](RigidBody& b, BoxCollider&, BoxCollider&) { b.velocity = {3, 0, 0}; }, true},
      {"its pose set", [](RigidBody& b, BoxCollider&, BoxCollider&) { SetLocalAxis(b.GetTransform(), 1, 1.f); }, true},
      {"the floor lowered", [](RigidBody&, BoxCollider& floor, BoxCollider&) { ShiftLocalAxis(floor.GetTransform(), 1, -1.f); }, true},
      {"the floor switched off", [](RigidBody&, BoxCollider& floor, BoxCollider&) { floor.SetEnabled(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigidBody& ball = Ball({0, 1, 0});
    BoxCollider& far = Solid("far", {15, 0.5f, 15}, {1, 1, 1});
    Seconds(2);
    ASSERT_TRUE(ball.Asleep());
    EXPECT_NEAR(Y(ball), 0.25f, 0.01f);
    c.disturb(ball, *floor, far);
    Frames(1);
    EXPECT_EQ(!ball.Asleep(), c.wakes);
    Seconds(0.25f);
    if (c.wakes)
      EXPECT_GT(std::abs(Y(ball) - 0.25f) + std::abs(ball.GetTransform().Position().x), 0.1f);
    else
      EXPECT_NEAR(Y(ball), 0.25f, 0.01f);
    scene.Destroy(ball.Owner());
    scene.Destroy(far.Owner());
    floor->SetEnabled(true);
    floor->GetTransform().SetLocalPosition({0, -0.5f, 0});
    Frames(1);
  }
}

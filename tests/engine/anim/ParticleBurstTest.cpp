/*
 * Steps a ParticleBurst in the fixture's scene and checks its whole life: emission on the first
 * step, particles ageing out, the finished event, replay and clearing. Burst builds the object
 * under test, and Frames advances the scene by fixed steps. Particles are read back from the
 * component between those calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/ParticleBurst.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "support/EngineFixture.h"

using engine::ParticleBurst;
using engine::SceneObject;
using engine::Vector3;
using testing_support::EngineFixture;

namespace {

class ParticleBurstTest : public EngineFixture {
 protected:
  // Equal minimum and maximum lifetimes take the randomness out of when particles die, so tests
  // can count frames. Call Frames afterwards, since nothing is emitted until the first step.
  ParticleBurst& Burst(int count, float lifetime) {
    SceneObject& o = scene.CreateObject("blood");
    o.transform.SetLocalPosition({2, 0, 0});
    auto& b = o.AddComponent<ParticleBurst>();
    b.burstCount = count;
    b.lifetimeMin = b.lifetimeMax = lifetime;
    b.duration = 0.1f;
    return b;
  }
};

TEST_F(ParticleBurstTest, BurstLivesItsLifetimeThenFinishesOnce) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroys itself" : "stays");
    ParticleBurst& b = Burst(12, 0.5f);
    b.destroyWhenDone = destroy;
    // Tells after the run whether the object still exists. With destroy set, b refers to a
    // destroyed component by then, so only the other branch uses it again.
    engine::Ref<SceneObject> owner(b.Owner());
    int finished = 0;
    b.onFinished.AddListener([&] { ++finished; });
    Frames(1);  // played when it became active; emits from its first step
    ASSERT_EQ(b.Particles().size(), 12u);
    for (auto& p : b.Particles()) {
      EXPECT_NEAR((p.position - Vector3{2, 0, 0}).Magnitude(), 0.f, 1e-6f);  // born where the object is
      float speed = p.velocity.Magnitude();
      EXPECT_TRUE(speed >= b.speedMin - 1e-4f && speed <= b.speedMax + 1e-4f) << speed;
    }
    // 31 steps come to about 0.26 s of the 0.5 s lifetime, so all 12 are still alive.
    Frames(30);
    EXPECT_EQ(b.Particles().size(), 12u);
    EXPECT_LT(b.SizeOf(b.Particles()[0]), b.sizeStart);  // shrinking over its life
    // 71 steps are about 0.59 s, past both the emission time and the lifetime.
    Frames(40);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(static_cast<bool>(owner), !destroy);
    if (!destroy) {
      Frames(10);
      EXPECT_EQ(finished, 1);
      b.Play();  // on demand
      Frames(1);
      EXPECT_EQ(b.Particles().size(), 12u);
      scene.Destroy(b.Owner());  // its listener counts into this pass only
      Frames(1);
    }
  }
}

TEST_F(ParticleBurstTest, StreamEmitsAtItsRateWithinTheCone) {
  // A burst count of 0 leaves only the stream, and a 10 s lifetime keeps early particles alive to
  // be counted.
  ParticleBurst& b = Burst(0, 10.f);
  b.rate = 100.f;
  b.duration = 0.5f;
  b.spread = 10.f;
  b.direction = {1, 0, 0};
  Frames(121);
  // 100 per second over 0.5 s gives 50; the slack of 1 allows for rounding at the ends.
  EXPECT_NEAR(static_cast<float>(b.Particles().size()), 50.f, 1.f);
  EXPECT_FALSE(b.IsEmitting());
  // The x of a unit vector is the cosine of its angle to the direction (1, 0, 0), so staying
  // within 10 degrees means at least cos 10.
  for (auto& p : b.Particles()) EXPECT_GE(p.velocity.Normalized().x, std::cos(10.f * engine::Mathf::Deg2Rad) - 1e-4f);
}

TEST_F(ParticleBurstTest, ReplaysWhenReactivatedAndLeavesTheGameRandomStreamAlone) {
  engine::Random::SetSeed(7);
  uint32_t expected = engine::Random::NextUInt();
  // Seeding again rewinds the stream. If emission drew from it, the draw after the burst would no
  // longer equal the first one.
  engine::Random::SetSeed(7);
  ParticleBurst& b = Burst(5, 1.f);
  Frames(2);
  EXPECT_EQ(engine::Random::NextUInt(), expected);

  b.Owner().SetActive(false);  // back into a pool: cleared, no finish
  EXPECT_TRUE(b.Particles().empty());
  b.Owner().transform.SetLocalPosition({0, 3, 0});
  b.Owner().SetActive(true);  // handed out again
  Frames(1);
  ASSERT_EQ(b.Particles().size(), 5u);
  EXPECT_NEAR(b.Particles()[0].position.y, 3.f, 0.1f);
}

}  // namespace

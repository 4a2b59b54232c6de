// A transform keeps its world values between questions and forgets them when a local value or the
// parent changes here or above, in whatever order changes and questions come.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "support/EngineFixture.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

namespace {

class TransformTest : public testing_support::EngineFixture {
 protected:
  // A copy of `t`'s chain of ancestors built afresh, so that nothing is known of it yet.
  Transform& FreshCopy(const Transform& t) {
    std::vector<const Transform*> chain;
    for (const Transform* a = &t; a; a = a->Parent()) chain.insert(chain.begin(), a);
    Transform* parent = nullptr;
    for (const Transform* a : chain) {
      Transform& copy = scene.CreateObject("Copy", parent).transform;
      copy.SetLocalPosition(a->localPosition);
      copy.SetLocalRotation(a->localRotation);
      copy.SetLocalScale(a->localScale);
      parent = &copy;
    }
    return *parent;
  }
};

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST_F(TransformTest, KeptWorldValuesMatchThoseOfAFreshCopyAfterEveryChange) {
  SceneObject& root = scene.CreateObject("Root");
  SceneObject& arm = scene.CreateObject("Arm", &root.transform);
  SceneObject& hand = scene.CreateObject("Hand", &arm.transform);
  SceneObject& side = scene.CreateObject("Side");
  Transform& r = root.transform;
  Transform& a = arm.transform;
  Transform& h = hand.transform;
  Transform& s = side.transform;
  a.SetLocalPosition({1, 2, 3});
  h.SetLocalScale({0.5f, 2, 1});
  // Each step changes and asks in turns, so that some transforms are asked while others above or
  // below them wait with what they knew.
  const struct Step {
    const char* label;
    std::function<void()> apply;
  } steps[] = {
      {"nothing yet", [] {}},
      {"the root moved after only the hand was asked",
       [&] {
         h.Position();
         r.SetLocalPosition({4, 0, -1});
       }},
      {"the middle turned while only the root was asked",
       [&] {
         r.LocalToWorld();
         a.SetLocalRotation(Quaternion::Euler(10, 20, 30));
         r.Position();
       }},
      {"the hand asked between two changes above it",
       [&] {
         r.SetLocalScale({2, 2, 2});
         h.Rotation();
         h.LossyScale();
         a.SetLocalPosition({0, -1, 5});
       }},
      {"a value set and set back", [&] {
         h.WorldStamp();
         r.SetLocalPosition({9, 9, 9});
         r.SetLocalPosition({4, 0, -1});
       }},
      {"moved under another parent, keeping the world pose",
       [&] {
         s.SetLocalRotation(Quaternion::Euler(0, 90, 0));
         s.Position();
         a.SetParent(&s, true);
       }},
      {"moved back, keeping the local values", [&] { a.SetParent(&r, false); }},
      // A pose that only moved keeps its rotation and scale part and composes the translation alone.
      {"only moved, here and above",
       [&] {
         h.SetLocalPosition({-0.3f, 7.1f, 1e-3f});
         r.SetLocalPosition({-2.5f, 0.1f, 3});
       }},
      {"moved to no number and back",
       [&] {
         a.SetLocalPosition({INFINITY, 0, 0});
         h.LocalToWorld();
         a.SetLocalPosition({0.7f, -1, 5});
       }},
      {"moved right after a turn",
       [&] {
         a.SetLocalRotation(Quaternion::Euler(1, 2, 3));
         a.SetLocalPosition({0.7f, -1, 4});
         h.Position();
         r.SetLocalPosition({1, 2, 3});
       }},
      {"set in world values", [&] {
         h.SetPosition({1, 1, 1});
         a.SetRotation(Quaternion::Euler(0, 0, 45));
         h.Translate({0, 1, 0});
         r.Rotate({5, 0, 0});
       }},
      {"a world turn set under a parent that turned since the last one", [&] {
         const Quaternion q = Quaternion::Euler(0, 30, 0);
         h.SetRotation(q);
         a.SetLocalRotation(Quaternion::Euler(5, 5, 5));
         h.SetRotation(q);
         EXPECT_TRUE(SameBits(h.localRotation, Quaternion::Inverse(FreshCopy(a).Rotation()) * q));
       }},
  };
  const Vector3 point{1, 2, 3};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    step.apply();
    for (Transform* t : {&r, &a, &h, &s}) {
      SCOPED_TRACE(t->Owner().name);
      const Transform& fresh = FreshCopy(*t);
      EXPECT_TRUE(SameBits(t->LocalToWorld(), fresh.LocalToWorld()));
      EXPECT_TRUE(SameBits(t->Position(), fresh.Position()));
      EXPECT_TRUE(SameBits(t->Rotation(), fresh.Rotation()));
      EXPECT_TRUE(SameBits(t->LossyScale(), fresh.LossyScale()));
      EXPECT_TRUE(SameBits(t->TransformPoint(point), fresh.TransformPoint(point)));
      EXPECT_TRUE(SameBits(t->InverseTransformPoint(point), fresh.InverseTransformPoint(point)));
      EXPECT_TRUE(SameBits(t->InverseTransformDirection(point), fresh.InverseTransformDirection(point)));
    }
  }
}

// An exact identity turn is left out where it would give each coordinate back unchanged; where it
// would not (a zero's sign, an infinity, a NaN), the full turn is taken: the results are the full
// turn's, bit for bit, for coordinates of every kind (any NaN standing for any other).
TEST_F(TransformTest, AnIdentityTurnGivesTheFullTurnsPointsBitForBit) {
  auto same = [](const Vector3& u, const Vector3& v) {
    bool all = true;
    for (int i = 0; i < 3; ++i) all = all && ((std::isnan(u[i]) && std::isnan(v[i])) || SameBits(u[i], v[i]));
    return all;
  };
  const float values[] = {1.5f, -0.f, 0.f, INFINITY, -INFINITY, NAN, 1e-40f, -3e38f};
  const Vector3 position{0.f, -0.f, 2.f}, scale{1.f, 2.f, -1.f};
  for (const Quaternion& turn : {Quaternion::Identity(), Quaternion{-0.f, -0.f, -0.f, 1.f}}) {
    Transform& t = scene.CreateObject("Unturned").transform;
    t.SetLocalRotation(turn);
    t.SetLocalPosition(position);
    t.SetLocalScale(scale);
    for (float a : values)
      for (float b : values) {
        const Vector3 p{a, b, -b};
        const Vector3 turned = Quaternion::Inverse(turn) * (p - position);
        auto unscaled = [](float v, float s) { return s != 0.f ? v / s : 0.f; };
        const Vector3 back{unscaled(turned.x, scale.x), unscaled(turned.y, scale.y), unscaled(turned.z, scale.z)};
        EXPECT_TRUE(same(t.TransformPoint(p), turn * Vector3::Scale(scale, p) + position)) << a << " " << b;
        EXPECT_TRUE(same(t.InverseTransformPoint(p), back)) << a << " " << b;
      }
  }
}

}  // namespace

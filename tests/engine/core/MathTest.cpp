/*
 * Checks float-to-integer conversion, random ranges and rotations against fixed expectations.
 * Conversions and integer ranges run from small tables of inputs and results, while rotations are
 * compared within a tolerance, by the angle between them or by the directions they turn. The
 * random tests draw from one stream shared through static calls, so each seeds it first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Random;
using engine::Vector3;

TEST(Mathf, RoundsHalvesToEven) {
  // Only an exact tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.5001 still
  // rounds up to 3.
  const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0},
                                         {-1.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {4.f, 4}};
  for (auto [v, want] : cases) EXPECT_EQ(Mathf::RoundToInt(v), want) << v;
}

TEST(Mathf, FloatToIntNeverUndefined) {
  const float inf = std::numeric_limits<float>::infinity();
  // A plain C++ cast of NaN, an infinity or 3e9, which is past INT_MAX, is undefined, so these
  // must give INT_MIN; values in range drop their fraction towards zero, -7.9 becoming -7.
  const std::pair<float, int> cases[] = {{inf, INT_MIN},  {-inf, INT_MIN}, {std::nanf(""), INT_MIN},
                                         {3e9f, INT_MIN}, {-3e9f, INT_MIN}, {7.9f, 7}, {-7.9f, -7}};
  for (auto [v, want] : cases) EXPECT_EQ(Mathf::ToInt(v), want) << v;
  EXPECT_EQ(Mathf::CeilToInt(inf), INT_MIN);
  EXPECT_EQ(Mathf::CeilToInt(2.1f), 3);
}

TEST(RandomRange, IntegerRangesRunTowardsTheSecondEnd) {
  Random::SetSeed(42);
  struct Case {
    // lo and hi are the extremes expected, both included: b itself is left out unless it equals a,
    // so 7 to 4 yields 5, 6 and 7.
    int a, b, lo, hi;
  } cases[] = {{7, 10, 7, 9}, {7, 7, 7, 7}, {7, 4, 5, 7}, {0, 1, 0, 0}, {-3, -6, -5, -3}};
  for (auto c : cases) {
    std::map<int, int> seen;
    for (int i = 0; i < 400; ++i) seen[Random::Range(c.a, c.b)]++;
    EXPECT_EQ(seen.begin()->first, c.lo) << c.a << ".." << c.b;
    EXPECT_EQ(seen.rbegin()->first, c.hi) << c.a << ".." << c.b;
    EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1);
  }
  EXPECT_EQ(Random::Range(INT_MIN, INT_MIN), INT_MIN);
}

TEST(RandomRange, SeededStreamRepeatsAndFloatsStayInRange) {
  Random::SetSeed(5);
  uint32_t a = Random::NextUInt();
  Random::SetSeed(5);
  EXPECT_EQ(Random::NextUInt(), a);
  for (int i = 0; i < 1000; ++i) {
    float f = Random::Range(2.f, 3.f);
    EXPECT_GE(f, 2.f);
    EXPECT_LE(f, 3.f);
    EXPECT_LE(Random::InsideUnitSphere().SqrMagnitude(), 1.f);
  }
}

TEST(QuaternionMath, EulerRoundTripAndLookRotation) {
  const Vector3 angles[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {80, 200, 310}};
  for (auto e : angles) {
    Quaternion q = Quaternion::Euler(e);
    // One rotation has several sets of Euler angles, so the numbers may come back different; the
    // rotations are compared instead.
    Quaternion back = Quaternion::Euler(q.EulerAngles());
    EXPECT_NEAR(Quaternion::Angle(q, back), 0.f, 0.05f) << e;
  }
  // Yaw turns forward towards +x.
  Vector3 f = Quaternion::Euler(0, 90, 0) * Vector3::Forward();
  EXPECT_NEAR(f.x, 1.f, 1e-5f);
  Quaternion look = Quaternion::LookRotation({1, 0, 1}, Vector3::Up());
  Vector3 lf = look * Vector3::Forward();
  EXPECT_NEAR(lf.x, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(lf.z, std::sqrt(0.5f), 1e-5f);
  Vector3 lu = look * Vector3::Up();
  EXPECT_NEAR(lu.y, 1.f, 1e-5f);
  Quaternion half = Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(Quaternion::Angle(half, Quaternion::Euler(0, 45, 0)), 0.f, 0.05f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Inverse(half) * half, Quaternion::Identity()), 0.f, 0.05f);
}

/*
 * Checks spline geometry against shapes whose lengths and points can be worked out by hand. The
 * plain tests build Spline values directly and query length, position and tangent by a parameter
 * that runs from 0 to 1 in proportion to distance. The fixture tests attach SplinePath components
 * to scene objects, where the object's transform moves, turns and scales the result, and finally
 * fill one from JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/LoadContext.h"
#include "engine/core/Mathf.h"
#include "engine/spline/SplinePath.h"
#include "support/EngineFixture.h"

using engine::Spline;
using engine::SplinePath;
using engine::Vector3;

namespace {

// Compares each axis on its own; a tolerance of 0 demands equal values.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The n points lie in the xz plane, 360/n degrees apart, starting on +x. The first is not repeated
// at the end, so the caller must pass closed as true to join the ring.
std::vector<Vector3> Circle(int n, float radius) {
  std::vector<Vector3> points;
  for (int i = 0; i < n; ++i) {
    float a = 2.f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
    points.push_back({radius * std::cos(a), 0.f, radius * std::sin(a)});
  }
  return points;
}

TEST(SplineTest, LengthsOfKnownShapes) {
  struct Case {
    const char* name;
    Spline spline;
    float length, tolerance;
  };
  // Straight cases add up their sides, such as 1 + 5 + 1 = 7 for the L. The circle needs real
  // curves to pass: the 16 chords alone give about 6.243 against 6.283, twenty times the
  // tolerance.
  std::vector<Case> cases = {
      {"straight open pair", Spline({{0, 0, 0}, {3, 4, 0}}, false), 5.f, 1e-4f},
      {"linear closed square", Spline({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, true, true), 8.f, 1e-4f},
      {"linear open L", Spline({{0, 0, 0}, {1, 0, 0}, {1, 5, 0}, {2, 5, 0}}, false, true), 7.f, 1e-4f},
      {"smooth circle through 16 points", Spline(Circle(16, 1.f), true), 2.f * engine::Mathf::PI, 2e-3f},
      {"one point", Spline({{1, 1, 1}}, true), 0.f, 0.f},
      {"no points", Spline({}, false), 0.f, 0.f},
  };
  for (auto& c : cases) EXPECT_NEAR(c.spline.Length(), c.length, c.tolerance) << c.name;
}

TEST(SplineTest, ParameterRunsEvenlyByDistanceOnAnUnevenPolygon) {
  // Segments of 1, 5 and 1: by control point the middle would take a third of t, by distance 5/7.
  Spline linear({{0, 0, 0}, {1, 0, 0}, {1, 5, 0}, {2, 5, 0}}, false, true);
  // The whole length is 7, so t = k/7 lies k units along. For k = 3 that is 1 along the first
  // segment and 2 up the second, at (1, 2, 0).
  for (int k = 0; k <= 7; ++k) {
    Vector3 expected = k <= 1 ? Vector3{static_cast<float>(k), 0, 0}
                              : (k <= 6 ? Vector3{1, static_cast<float>(k - 1), 0} : Vector3{2, 5, 0});
    ExpectNear(linear.Position(static_cast<float>(k) / 7.f), expected, 1e-4f);
  }
  // Smooth, with control points 0.5 and 6 apart: equal steps of t cover equal arcs (chords of
  // a fine division match to well under a percent).
  Spline smooth({{0, 0, 0}, {0.5f, 0, 0}, {6.5f, 0, 2}, {7, 0, 6}, {7.2f, 0, 6.3f}}, false);
  const int n = 200;
  float first = (smooth.Position(1.f / n) - smooth.Position(0.f)).Magnitude();
  EXPECT_NEAR(first * n, smooth.Length(), smooth.Length() * 0.01f);
  // Chord 0 is the yardstick, already checked against the total length, so the loop starts at 1.
  for (int i = 1; i < n; ++i) {
    float chord = (smooth.Position(static_cast<float>(i + 1) / n) - smooth.Position(static_cast<float>(i) / n)).Magnitude();
    EXPECT_NEAR(chord, first, first * 0.02f) << i;
  }
}

TEST(SplineTest, ClosedPathsWrapAndOpenOnesClamp) {
  // The perimeter is 8, so t = 0.25 is 2 units along, at the second corner. 1.125 wraps to 0.125,
  // and -0.125 wraps to 0.875, which is 7 units along and halfway down the closing side.
  Spline square({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, true, true);
  ExpectNear(square.Position(0.25f), {2, 0, 0}, 1e-4f);
  ExpectNear(square.Position(1.f), square.Position(0.f), 1e-4f);
  ExpectNear(square.Position(1.125f), {1, 0, 0}, 1e-4f);
  ExpectNear(square.Position(-0.125f), {0, 0, 1}, 1e-4f);
  ExpectNear(square.Tangent(0.375f), {0, 0, 1}, 1e-4f);
  Spline open({{0, 0, 0}, {4, 0, 0}}, false);
  ExpectNear(open.Position(2.f), {4, 0, 0}, 1e-4f);
  ExpectNear(open.Position(-1.f), {0, 0, 0}, 1e-4f);
  ExpectNear(open.Tangent(0.5f), {1, 0, 0}, 1e-4f);
  // With no points, or no direction to take from a single one, the answer is the zero vector.
  ExpectNear(Spline({}, false).Position(0.5f), Vector3::Zero(), 0.f);
  ExpectNear(Spline({{1, 2, 3}}, false).Tangent(0.5f), Vector3::Zero(), 0.f);
}

class SplinePathTest : public testing_support::EngineFixture {};

TEST_F(SplinePathTest, WorldPlacementAndLengthsOfOneAndOfASetOfPaths) {
  auto& a = scene.CreateObject("belt").AddComponent<SplinePath>();
  a.splines = {Spline({{0, 0, 0}, {1, 0, 0}}, false), Spline({{0, 0, 0}, {0, 0, 3}}, false)};
  a.GetTransform().SetLocalPosition({10, 0, 0});
  a.GetTransform().SetLocalScale({2, 2, 2});
  a.GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
  auto& b = scene.CreateObject("loop").AddComponent<SplinePath>();
  b.splines = {Spline({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, true, true)};

  EXPECT_NEAR(a.Length(), 1.f, 1e-4f);  // its own units
  EXPECT_NEAR(a.WorldLength(), 2.f, 1e-4f);
  // Scale 2 turns the two lengths 1 and 3 into 2 + 6 = 8. The loop adds its own 8 below, and the
  // null entry adds nothing.
  EXPECT_NEAR(a.TotalWorldLength(), 8.f, 1e-4f);
  EXPECT_NEAR(SplinePath::TotalWorldLength({&a, &b, nullptr}), 16.f, 1e-3f);
  ExpectNear(a.Position(1.f), {10, 0, -2}, 1e-4f);  // +x turned 90 degrees about y is -z
  // The tangent keeps length 1 in spite of the scale of 2.
  ExpectNear(a.Tangent(0.5f), {0, 0, -1}, 1e-4f);
  // An index outside the set gives zero, not an error; for a position that is the world origin,
  // not the object's place.
  EXPECT_EQ(a.Length(5), 0.f);
  ExpectNear(a.Position(0.5f, -1), Vector3::Zero(), 0.f);
}

TEST_F(SplinePathTest, LoadsFromContent) {
  auto& p = scene.CreateObject("path").AddComponent<SplinePath>();
  engine::LoadContext ctx("room.json");
  ctx.LoadFields(engine::ClassInfoOf<SplinePath>(), static_cast<engine::Component*>(&p),
                 nlohmann::json::parse(R"({"splines": [{"points": [[0, 0, 0], [0, 0, 4]], "closed": false, "linear": true}]})"));
  ASSERT_EQ(p.splines.size(), 1u);
  EXPECT_NEAR(p.Length(), 4.f, 1e-5f);
  // The point has two numbers where three are needed.
  nlohmann::json bad = nlohmann::json::parse(R"({"splines": [{"points": [[0, 0]]}]})");
  EXPECT_THROW(ctx.LoadFields(engine::ClassInfoOf<SplinePath>(), static_cast<engine::Component*>(&p), bad),
               engine::ContentError);
}

}  // namespace

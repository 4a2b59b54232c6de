/*
 * Checks Curve by sampling Evaluate at chosen times and comparing with values worked out by hand.
 * Curves come from the two factories, from key lists whose entries hold time, value, in tangent
 * and out tangent, and from JSON through FieldTraits. Bad JSON has to throw ContentError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/Curve.h"
#include "engine/content/LoadContext.h"

using engine::Curve;
using engine::CurveKey;

namespace {

TEST(CurveTest, EvaluatesTheEaseInOutLinearAndTangentKeyedCurves) {
  Curve hermite({{0.f, 0.f, 0.f, 2.f}, {1.f, 1.f, 2.f, 0.f}, {2.f, 3.f, 0.f, 0.f}});
  struct Case {
    const char* name;
    // Held by reference, so the curves are locals declared ahead of the table and outlive it.
    const Curve& curve;
    float t, expected;
  };
  Curve ease = Curve::EaseInOut(), line = Curve::Linear(), empty, single({{0.5f, 7.f, 0.f, 0.f}});
  // Runs from (1, 10) to (3, 20); t = 2 is half way, where the ease gives 0.5, hence 15.
  Curve scaled = Curve::EaseInOut(1.f, 10.f, 3.f, 20.f);
  std::vector<Case> cases = {
      {"ease at 0", ease, 0.f, 0.f},          {"ease at 0.5", ease, 0.5f, 0.5f},
      {"ease at 1", ease, 1.f, 1.f},          {"ease at 0.25", ease, 0.25f, 0.15625f},  // 3t^2 - 2t^3
      {"ease before", ease, -1.f, 0.f},       {"ease after", ease, 5.f, 1.f},
      {"linear", line, 0.3f, 0.3f},           {"scaled ease middle", scaled, 2.f, 15.f},
      {"no keys", empty, 0.3f, 0.f},          {"one key", single, -4.f, 7.f},
      // Slope 2 out of (0, 0) and into (1, 1), at s = 0.25: h10 * 2 + h01 + h11 * 2.
      {"tangents", hermite, 0.25f, 0.140625f * 2.f + 0.15625f - 0.046875f * 2.f},
      {"second segment", hermite, 1.5f, 2.f},
      {"nan holds the first value", ease, NAN, 0.f},
  };
  for (auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.name;
}

TEST(CurveTest, FlatEndsOfTheDefaultCurve) {
  Curve ease = Curve::EaseInOut();
  const float h = 1e-3f;
  // Near 0 the ease is about 3t^2, so this quotient is about 3h = 0.003, inside the 0.01
  // tolerance.
  EXPECT_NEAR((ease.Evaluate(h) - ease.Evaluate(0.f)) / h, 0.f, 1e-2f);
  EXPECT_NEAR((ease.Evaluate(1.f) - ease.Evaluate(1.f - h)) / h, 0.f, 1e-2f);
  // The derivative 6t - 6t^2 is 1.5 at t = 0.5.
  EXPECT_NEAR((ease.Evaluate(0.5f + h) - ease.Evaluate(0.5f - h)) / (2 * h), 1.5f, 1e-2f);
}

TEST(CurveTest, LoadsEveryContentForm) {
  struct Case {
    const char* json;
    float t, expected;
  };
  std::vector<Case> cases = {
      {R"("EaseInOut")", 0.25f, 0.15625f},
      {R"("Linear")", 0.25f, 0.25f},
      {R"([[1, 4], [0, 2]])", 0.f, 2.f},  // keys come sorted
      {R"([[0, 0, 1, 1], {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}])", 0.4f, 0.4f},
  };
  for (auto& c : cases) {
    engine::LoadContext ctx("curve.json");
    Curve curve;
    engine::FieldTraits<Curve>::Load(nlohmann::json::parse(c.json), curve, ctx);
    EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << c.json;
  }
  // An unknown name, a key with a time but no value, a misspelled key field and a bare number.
  for (const char* bad : {R"("Bouncy")", R"([[0]])", R"([{"time": 0, "valu": 1}])", "3"}) {
    engine::LoadContext ctx("curve.json");
    Curve curve;
    EXPECT_THROW(engine::FieldTraits<Curve>::Load(nlohmann::json::parse(bad), curve, ctx), engine::ContentError) << bad;
  }
}

}  // namespace

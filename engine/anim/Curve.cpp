/*
 * Builds, evaluates and loads curves made of time-sorted keys. The constructor, the two factories
 * and the JSON loader all pass through SetKeys, which sorts, while AddKey inserts at the right
 * place; Evaluate's binary search depends on that order.
 */
#include "engine/anim/Curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

Curve::Curve(std::vector<CurveKey> keys) { SetKeys(std::move(keys)); }

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  return Curve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}});
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  // From (0, 0) to (2, 6) the slope is 3, and using it at both ends makes the cubic a straight
  // line. Equal times get slope 0 instead of a division by zero.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

void Curve::SetKeys(std::vector<CurveKey> keys) {
  keys_ = std::move(keys);
  // Stable, so keys that share a time keep the order they were given in, which decides the values
  // on either side of a jump.
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

void Curve::AddKey(const CurveKey& key) {
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const CurveKey& k) { return t < k.time; });
  keys_.insert(at, key);
}

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0.f;
  // NaN would fail both range checks below and send the search to end(), which must not be
  // dereferenced.
  if (std::isnan(t)) t = keys_.front().time;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const CurveKey& k) { return x < k.time; });
  const CurveKey& k1 = *hi;
  const CurveKey& k0 = *(hi - 1);
  float dt = k1.time - k0.time;
  if (dt <= 0.f) return k1.value;
  // Position within the segment, 0 to 1. Tangents are slopes per unit of time, so they are
  // multiplied by dt to match it. The default EaseInOut at t = 0.25 has h01 = -0.03125 + 0.1875,
  // giving 0.15625.
  float s = (t - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2.f * s3 - 3.f * s2 + 1.f;
  float h10 = s3 - 2.f * s2 + s;
  float h01 = -2.f * s3 + 3.f * s2;
  float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

void FieldTraits<Curve>::Load(const nlohmann::json& j, Curve& v, LoadContext& ctx) {
  if (j.is_string()) {
    const auto& name = j.get_ref<const std::string&>();
    if (name == "EaseInOut")
      v = Curve::EaseInOut();
    else if (name == "Linear")
      v = Curve::Linear();
    else
      ctx.Fail("unknown curve '" + name + "', expected \"EaseInOut\", \"Linear\" or a list of keys");
    return;
  }
  if (!j.is_array()) ctx.Fail("expected a curve: \"EaseInOut\", \"Linear\" or a list of keys");
  // Keys are gathered here and sorted by SetKeys at the end, so content may list them in any time
  // order.
  std::vector<CurveKey> keys;
  for (size_t i = 0; i < j.size(); ++i) {
    LoadScope scope(ctx, std::to_string(i));
    const auto& k = j[i];
    CurveKey key;
    if (k.is_array()) {
      if (k.size() != 2 && k.size() != 4) ctx.Fail("expected [time, value] or [time, value, inTangent, outTangent]");
      float* parts[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
      for (size_t p = 0; p < k.size(); ++p) {
        LoadScope part(ctx, std::to_string(p));
        FieldTraits<float>::Load(k[p], *parts[p], ctx);
      }
    } else if (k.is_object()) {
      for (auto& [name, value] : k.items()) {
        LoadScope part(ctx, name);
        if (name == "time")
          FieldTraits<float>::Load(value, key.time, ctx);
        else if (name == "value")
          FieldTraits<float>::Load(value, key.value, ctx);
        else if (name == "inTangent")
          FieldTraits<float>::Load(value, key.inTangent, ctx);
        else if (name == "outTangent")
          FieldTraits<float>::Load(value, key.outTangent, ctx);
        else
          ctx.Fail("unknown key field '" + name + "'");
      }
    } else {
      ctx.Fail("expected a key: [time, value, ...] or {\"time\": ..., \"value\": ...}");
    }
    keys.push_back(key);
  }
  v.SetKeys(std::move(keys));
}

nlohmann::json FieldTraits<Curve>::Dump(const Curve& v) {
  nlohmann::json out = nlohmann::json::array();
  for (const CurveKey& k : v.Keys()) out.push_back({k.time, k.value, k.inTangent, k.outTangent});
  return out;
}

}  // namespace engine

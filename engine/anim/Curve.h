#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/anim/CurveKey.h"
#include "engine/content/FieldTraits.h"

namespace engine {

// An animation curve: cubic Hermite segments between keys sorted by time. Before the first key
// it holds the first value, after the last key the last value; without keys it reads 0.
class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<CurveKey> keys);

  // Smooth from (t0, v0) to (t1, v1) with flat ends; the default (0, 0) to (1, 1).
  static Curve EaseInOut(float t0 = 0.f, float v0 = 0.f, float t1 = 1.f, float v1 = 1.f);
  // A straight line from (t0, v0) to (t1, v1).
  static Curve Linear(float t0 = 0.f, float v0 = 0.f, float t1 = 1.f, float v1 = 1.f);

  float Evaluate(float t) const;
  // Inserts in time order (after keys at the same time).
  void AddKey(const CurveKey& key);
  const std::vector<CurveKey>& Keys() const { return keys_; }
  void SetKeys(std::vector<CurveKey> keys);

 private:
  std::vector<CurveKey> keys_;
};

// Content forms of a Curve:
//   "EaseInOut" or "Linear"                        the (0, 0) to (1, 1) curves above
//   [[time, value], [time, value, inTangent, outTangent], {"time": 0, "value": 0,
//    "inTangent": 0, "outTangent": 0}, ...]        keys; missing tangents are 0 (flat)
// It dumps as a list of [time, value, inTangent, outTangent].
template <>
struct FieldTraits<Curve> : PlainCopy<Curve> {
  static void Load(const nlohmann::json& j, Curve& v, LoadContext& ctx);
  static nlohmann::json Dump(const Curve& v);
};

}  // namespace engine

/*
 * Turns a key's JSON into four floats, choosing the reading by JSON type; strings go through the
 * Color loader.
 */
#include "engine/anim/AnimValue.h"

namespace engine {

void FieldTraits<AnimValue>::Load(const nlohmann::json& j, AnimValue& v, LoadContext& ctx) {
  v = AnimValue{};
  if (j.is_boolean()) {
    v = AnimValue::Of(j.get<bool>());
  } else if (j.is_number()) {
    v = AnimValue::Of(detail::ReadFloat(j, ctx));
  } else if (j.is_string()) {
    Color c;
    FieldTraits<Color>::Load(j, c, ctx);
    v = AnimValue::Of(c);
  } else if (j.is_array()) {
    if (j.size() != 3 && j.size() != 4) ctx.Fail("expected [x, y, z] or [r, g, b, a]");
    // Three elements leave w at its default of 1, so a colour written without alpha comes out
    // opaque.
    float* parts[] = {&v.x, &v.y, &v.z, &v.w};
    for (size_t i = 0; i < j.size(); ++i) {
      LoadScope scope(ctx, std::to_string(i));
      *parts[i] = detail::ReadFloat(j[i], ctx);
    }
  } else {
    ctx.Fail("expected a key value: a number, true / false, [x, y, z], [r, g, b, a] or \"#RRGGBB\"");
  }
}

}  // namespace engine

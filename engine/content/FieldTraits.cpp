/*
 * Turns JSON into vectors, rotations, colours and bound calls, and writes values back for a dump.
 * Lists are read into locals and assigned last, so a list that fails part way leaves the field as
 * it was. A bound call is checked in order: its keys and strings, its target, its class and
 * method, then its argument, whose wanted kind comes from the method found. Targets are looked up
 * during the load, so the objects and their components must exist by then.
 */
#include "engine/content/FieldTraits.h"

#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// [a, b, ...] of exactly `n` numbers.
void ReadFloats(const nlohmann::json& j, float* out, size_t n, LoadContext& ctx, const char* shape) {
  // The length is checked before an element is read, so `j[i]` stays in range. A bad element is
  // reported at its index: [1, "a"] faults at /1 below the field.
  if (!j.is_array() || j.size() != n) ctx.Fail(std::string("expected ") + shape);
  for (size_t i = 0; i < n; ++i) {
    LoadScope scope(ctx, std::to_string(i));
    out[i] = detail::ReadFloat(j[i], ctx);
  }
}

MethodArgKind JsonArgKind(const nlohmann::json* arg) {
  if (!arg || arg->is_null()) return MethodArgKind::None;
  if (arg->is_boolean()) return MethodArgKind::Bool;
  // Integers are tested first because `is_number` is true of them too: 3 is Int, 3.0 is Float.
  if (arg->is_number_integer()) return MethodArgKind::Int;
  if (arg->is_number()) return MethodArgKind::Float;
  if (arg->is_string()) return MethodArgKind::String;
  // Lists and objects count as None here; ReadArg still refuses them, because something was given.
  return MethodArgKind::None;
}

// The argument a bound call's method takes, read from content.
MethodArg ReadArg(const nlohmann::json* arg, MethodArgKind want, const std::string& call, LoadContext& ctx) {
  // An explicit null counts as no argument, the same as leaving "arg" out.
  bool given = arg && !arg->is_null();
  if (want == MethodArgKind::None) {
    if (!given) return {};
    LoadScope scope(ctx, "arg");
    ctx.Fail(call + " takes no argument");
  }
  std::string kind = MethodArgKindName(want);
  std::string takes = call + (kind == "int" ? " takes an " : " takes a ") + kind + " argument";
  // Reported on the call itself, before the scope opens, since there may be no "arg" to point at.
  if (!given) ctx.Fail(takes);
  LoadScope scope(ctx, "arg");
  switch (want) {
    case MethodArgKind::Bool:
      if (!arg->is_boolean()) ctx.Fail(takes);
      return arg->get<bool>();
    case MethodArgKind::Int: {
      if (!arg->is_number_integer()) ctx.Fail(takes);
      int v = 0;
      // Goes through the int field loader for its range check, so 3000000000 fails instead of
      // wrapping.
      FieldTraits<int>::Load(*arg, v, ctx);
      return v;
    }
    case MethodArgKind::Float:
      // Any number is taken, so 3 reaches a float method as 3.0.
      if (!arg->is_number()) ctx.Fail(takes);
      return detail::ReadFloat(*arg, ctx);
    case MethodArgKind::String:
      if (!arg->is_string()) ctx.Fail(takes);
      return arg->get<std::string>();
    case MethodArgKind::None: break;
  }
  return {};
}
}  // namespace

namespace detail {
nlohmann::json DumpReference(const SceneObject* object) {
  return object ? nlohmann::json(object->Path()) : nlohmann::json(nullptr);
}
nlohmann::json DumpReference(const Transform* transform) {
  return transform ? DumpReference(&transform->Owner()) : nlohmann::json(nullptr);
}
nlohmann::json DumpReference(const Component* component) {
  if (!component) return nullptr;
  // The class is named beside the path, since one object can hold several components.
  return {{"ref", component->Owner().Path()}, {"component", component->Class().name}};
}
}  // namespace detail

void FieldTraits<Vector2>::Load(const nlohmann::json& j, Vector2& v, LoadContext& ctx) {
  float f[2];
  ReadFloats(j, f, 2, ctx, "[x, y]");
  v = {f[0], f[1]};
}

void FieldTraits<Vector3>::Load(const nlohmann::json& j, Vector3& v, LoadContext& ctx) {
  float f[3];
  ReadFloats(j, f, 3, ctx, "[x, y, z]");
  v = {f[0], f[1], f[2]};
}

void FieldTraits<Quaternion>::Load(const nlohmann::json& j, Quaternion& v, LoadContext& ctx) {
  float f[3];
  ReadFloats(j, f, 3, ctx, "Euler angles in degrees [x, y, z]");
  v = Quaternion::Euler(f[0], f[1], f[2]);
}

nlohmann::json FieldTraits<Quaternion>::Dump(const Quaternion& v) {
  // The angles are worked out from the rotation, and several triples describe the same one, so a
  // dump may show other numbers than the content gave.
  Vector3 e = v.EulerAngles();
  return {e.x, e.y, e.z};
}

void FieldTraits<Color>::Load(const nlohmann::json& j, Color& v, LoadContext& ctx) {
  const char* shape = "a colour: [r, g, b, a], [r, g, b], \"#RRGGBB\" or \"#RRGGBBAA\"";
  if (j.is_string()) {
    if (!Color::FromHex(j.get_ref<const std::string&>().c_str(), v)) ctx.Fail(std::string("expected ") + shape);
    return;
  }
  float f[4] = {0, 0, 0, 1};
  // Three numbers keep the preset alpha, so [1, 0.5, 0] loads as (1, 0.5, 0, 1). Whatever is not a
  // list of three is held to four, which makes other lengths and non-lists fail with the full list
  // of accepted shapes.
  ReadFloats(j, f, j.is_array() && j.size() == 3 ? 3 : 4, ctx, shape);
  v = {f[0], f[1], f[2], f[3]};
}

void FieldTraits<BoundEvent>::Load(const nlohmann::json& j, BoundEvent& v, LoadContext& ctx) {
  if (!j.is_array()) ctx.Fail("expected a list of calls");
  std::vector<BoundEvent::Call> calls;
  for (size_t i = 0; i < j.size(); ++i) {
    LoadScope scope(ctx, std::to_string(i));
    const nlohmann::json& c = j[i];
    ctx.ExpectObject(c);
    ctx.CheckKeys(c, {"target", "component", "method", "arg"});
    BoundEvent::Call call;
    std::string target = ctx.RequireString(c, "target");
    call.component = ctx.RequireString(c, "component");
    call.method = ctx.RequireString(c, "method");
    SceneObject* object = nullptr;
    {
      LoadScope at(ctx, "target");
      object = &ctx.RequireObject(target);
    }
    const nlohmann::json* arg = LoadContext::Member(c, "arg");
    MethodArgKind want = MethodArgKind::None;
    if (call.component == "SceneObject") {
      // Object methods are looked up by name and argument kind together, so the kind the content
      // gives is tried first.
      want = JsonArgKind(arg);
      if (!BoundEvent::ObjectMethodExists(call.method, want)) {
        bool known = false;
        // No method takes the given kind, so look for the name under the others. The last kind
        // found becomes the wanted one, and ReadArg then converts or refuses: 3 for a method known
        // only with Float is read as 3.0, while "text" fails with a message naming the float it
        // takes.
        for (auto k : {MethodArgKind::None, MethodArgKind::Bool, MethodArgKind::Int, MethodArgKind::Float,
                       MethodArgKind::String})
          if (BoundEvent::ObjectMethodExists(call.method, k)) {
            known = true;
            want = k;
          }
        if (!known) {
          LoadScope at(ctx, "method");
          ctx.Fail("SceneObject has no method '" + call.method + "'");
        }
      }
    } else {
      const ClassInfo* info = ClassRegistry::Find(call.component);
      {
        LoadScope at(ctx, "component");
        if (!info) ctx.Fail("unknown class '" + call.component + "'");
        if (!info->isComponent) ctx.Fail("'" + call.component + "' is not a component");
      }
      // `info` is not null here, since Fail does not return.
      const MethodInfo* m = info->FindMethod(call.method);
      if (!m) {
        LoadScope at(ctx, "method");
        ctx.Fail(call.component + " has no method '" + call.method + "'");
      }
      want = m->arg;
      // A class with the method is not enough: the target must hold such a component already, so a
      // wrong wiring fails the load.
      if (!object->GetComponent(*info)) {
        LoadScope at(ctx, "target");
        ctx.Fail("'" + target + "' has no " + call.component);
      }
    }
    call.arg = ReadArg(arg, want, call.component + "." + call.method, ctx);
    call.target = object;
    calls.push_back(std::move(call));
  }
  // Replaces the whole list, so an empty JSON list clears calls loaded earlier.
  v.MutableCalls() = std::move(calls);
}

void FieldTraits<BoundEvent>::Copy(const BoundEvent& from, BoundEvent& to, CopyContext& ctx) {
  std::vector<BoundEvent::Call> calls = from.Calls();
  // Only the target depends on the tree: one inside it becomes its counterpart in the copy, one
  // outside is kept and one already gone stays empty.
  for (auto& c : calls) c.target = ctx.Remap(c.target);
  to.MutableCalls() = std::move(calls);
}

nlohmann::json FieldTraits<BoundEvent>::Dump(const BoundEvent& v) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& c : v.Calls()) {
    nlohmann::json call = {{"target", detail::DumpReference(c.target.Get())}, {"component", c.component}, {"method", c.method}};
    std::visit(
        [&](const auto& a) {
          // A call without an argument gets no "arg" key, which is how Load reads its absence.
          if constexpr (!std::is_same_v<std::decay_t<decltype(a)>, std::monostate>) call["arg"] = a;
        },
        c.arg);
    out.push_back(std::move(call));
  }
  return out;
}

}  // namespace engine

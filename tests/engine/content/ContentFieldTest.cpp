/*
 * Feeds JSON into the reflected fields of a Probe and reads them back through each field's dump,
 * so loading and copying are both judged in JSON form. The fixture builds a small tree in the live
 * scene, Load writes to the root's probe, and Dump reads whichever probe it is given. Nothing
 * resets the probe between loads, so within a test each load starts from what the earlier ones
 * left.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/Spawn.h"
#include "engine/core/Scene.h"
#include "engine/content/ContentTestClasses.h"

using content_test::Marker;
using content_test::Probe;
using nlohmann::json;

namespace {

// Numbers within a rounding error; everything else exactly.
bool Near(const json& a, const json& b) {
  // Comes before the type check because the library gives integers and floats different types: 2
  // must match 2.0, and 128 / 255.0 a value that passed through a float.
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-4;
  // Equal sizes let the object loop look up just the keys of a: if all are found in b, b has no
  // others.
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!Near(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !Near(it.value(), b[it.key()])) return false;
    return true;
  }
  return a == b;
}

// The dump as it should read in a copy made under "Holder": paths into the tree gain the prefix.
json UnderHolder(const json& j) {
  // Looks for the prefix at position 0 only: "Root/A" becomes "Holder/Root/A" and "x" stays, so a
  // plain text value in the table must not begin with Root.
  if (j.is_string()) {
    auto s = j.get<std::string>();
    return s.rfind("Root", 0) == 0 ? json("Holder/" + s) : j;
  }
  json out = j;
  if (j.is_array() || j.is_object())
    for (auto it = out.begin(); it != out.end(); ++it) *it = UnderHolder(*it);
  return out;
}

// Root (Probe) / A (Probe, Marker) / B, loaded as a template file would be.
class ContentFieldTest : public content_test::ContentFixture {
 protected:
  ContentFieldTest() {
    a.AddComponent<Probe>();
    a.AddComponent<Marker>();
  }
  void Load(const json& fields) {
    engine::LoadContext ctx("inline.json", &db);
    // References are looked up from this object, so "A/B" in a test's JSON means Root/A/B.
    ctx.SetObjectRoot(&root);
    ctx.LoadFields(probe.Class(), static_cast<engine::Component*>(&probe), fields);
  }
  static json Dump(const Probe& p, const std::string& field) {
    return p.Class().FindField(field)->dump(static_cast<const engine::Component*>(&p));
  }

  // Members initialise in declaration order and each child needs its parent's transform, so root,
  // a and b must stay in this order.
  engine::SceneObject& root = scene.CreateObject("Root");
  engine::SceneObject& a = scene.CreateObject("A", &root.transform);
  engine::SceneObject& b = scene.CreateObject("B", &a.transform);
  Probe& probe = root.AddComponent<Probe>();
};

TEST_F(ContentFieldTest, EveryKindLoadsAndCopiesWithHandlesRemapped) {
  struct Case {
    const char* field;
    json in;
    json dump;
  };
  // The dump differs from the input where loading normalises: hazard 2 reads back as its name,
  // three colour parts gain an alpha of 1, and hex 80 is 128 of 255. Fields with two rows keep the
  // later value for the clone below.
  const Case cases[] = {
      {"b", true, true},
      {"i", -7, -7},
      {"f", 2, 2.0},  // integers are numbers too
      {"s", "x", "x"},
      {"hazard", 2, "Spikes"},
      {"hazard", "Water", "Water"},
      {"plain", 5, 5},
      {"v2", {1, 2}, {1, 2}},
      {"v3", {1, 2, 3}, {1, 2, 3}},
      {"q", {10, 20, 30}, {10, 20, 30}},
      {"color", {0.5, 0.25, 1}, {0.5, 0.25, 1, 1}},
      {"color", "#FF000080", {1, 0, 0, 128 / 255.0}},
      {"ints", {1, 2, 3}, {1, 2, 3}},
      {"flags", {true, false}, {true, false}},
      {"reward", {{"coins", 3}, {"target", {{"ref", "A"}}}}, {{"coins", 3}, {"label", ""}, {"target", "Root/A"}}},
      {"rewards",
       {{{"coins", 1}}, {{"target", {{"ref", "A/B"}}}}},
       {{{"coins", 1}, {"label", ""}, {"target", nullptr}}, {{"coins", 0}, {"label", ""}, {"target", "Root/A/B"}}}},
      {"object", {{"ref", "A/B"}}, "Root/A/B"},
      {"transform", {{"ref", ""}}, "Root"},
      {"probe", {{"ref", "A"}}, {{"ref", "Root/A"}, {"component", "Probe"}}},
      {"any", {{"ref", "A"}, {"component", "Marker"}}, {{"ref", "Root/A"}, {"component", "Marker"}}},
      {"config", "configs/level", "configs/level"},
      {"onHit",
       {{{"target", "A"}, {"component", "Probe"}, {"method", "Add"}, {"arg", 2}}},
       {{{"target", "Root/A"}, {"component", "Probe"}, {"method", "Add"}, {"arg", 2}}}},
  };
  for (const Case& c : cases) {
    Load({{c.field, c.in}});
    EXPECT_TRUE(Near(Dump(probe, c.field), c.dump)) << c.field << ": " << Dump(probe, c.field).dump();
  }
  EXPECT_EQ(probe.any.Get(), a.GetComponent<Marker>());

  // The extra parent makes the copy's paths differ from the original's; without it, a handle still
  // pointing into the original would give the same dump.
  engine::SceneObject& holder = scene.CreateObject("Holder");
  auto* copy = engine::Clone(root, &holder.transform).GetComponent<Probe>();
  ASSERT_NE(copy, nullptr);
  for (const engine::FieldInfo& f : probe.Class().fields)
    EXPECT_TRUE(Near(Dump(*copy, f.name), UnderHolder(Dump(probe, f.name)))) << f.name << ": " << Dump(*copy, f.name).dump();
  EXPECT_EQ(copy->config, probe.config);  // assets are shared
}

TEST_F(ContentFieldTest, ListsAreReplacedWholeAndTheirElementsStartFresh) {
  // The second load gives fewer elements and no label, so a reused element would still say "old".
  Load({{"ints", {1, 2, 3}}, {"rewards", {{{"coins", 1}, {"label", "old"}}, {{"coins", 2}}}}});
  Load({{"ints", {4}}, {"rewards", {{{"coins", 9}}}}});
  EXPECT_EQ(probe.ints, std::vector<int>{4});
  ASSERT_EQ(probe.rewards.size(), 1u);
  EXPECT_EQ(probe.rewards[0].coins, 9);
  EXPECT_EQ(probe.rewards[0].label, "");
  Load({{"object", nullptr}, {"config", nullptr}});
  EXPECT_FALSE(probe.object);
  EXPECT_EQ(probe.config, nullptr);
}

TEST_F(ContentFieldTest, BoundCallsTakeEveryArgumentKind) {
  auto& target = *a.GetComponent<Probe>();
  // Scale multiplies, so f needs a nonzero start: 1.5 * 2 = 3, with the JSON integer taken as a
  // float.
  target.f = 1.5f;
  Load({{"onHit",
         {{{"target", "A"}, {"component", "Probe"}, {"method", "Add"}, {"arg", 2}},
          {{"target", "A"}, {"component", "Probe"}, {"method", "Rename"}, {"arg", "n"}},
          {{"target", "A"}, {"component", "Probe"}, {"method", "Scale"}, {"arg", 2}},
          {{"target", "A"}, {"component", "Probe"}, {"method", "Flag"}, {"arg", true}},
          {{"target", "A"}, {"component", "Probe"}, {"method", "Hit"}},
          {{"target", "A/B"}, {"component", "SceneObject"}, {"method", "SetActive"}, {"arg", false}}}}});
  probe.onHit.Invoke();
  EXPECT_EQ(target.i, 2);
  EXPECT_EQ(target.s, "n");
  EXPECT_FLOAT_EQ(target.f, 3.f);
  EXPECT_TRUE(target.b);
  EXPECT_EQ(target.calls, std::vector<std::string>{"Hit"});
  EXPECT_FALSE(b.ActiveSelf());
}

}  // namespace

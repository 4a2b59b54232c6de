/*
 * Supplies reflected classes to the content tests, and a fixture that registers them and opens the
 * test data. Describe gives each class the names by which JSON refers to it, its fields and its
 * methods, so those strings must match the data files. Journal components write to one static list
 * that outlives a single test; Take returns its entries and empties it, and the fixture calls it
 * so that each test starts with none.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"

// Classes the content tests load, copy and wire, and a fixture with a database on tests/.../data.
namespace content_test {

enum class Hazard { Fire, Water, Spikes };
enum class Plain { A = 0, B = 5 };  // no names: loads from its integers

}  // namespace content_test

// Declared before any class reflects a Hazard field.
template <>
struct engine::EnumNames<content_test::Hazard> {
  // The enumerators count from 0, so a file may give Spikes as 2 or by name, and a dump gives the
  // name. The language wants a specialization declared before the first use that would instantiate
  // the general template.
  static constexpr std::pair<content_test::Hazard, const char*> values[] = {
      {content_test::Hazard::Fire, "Fire"}, {content_test::Hazard::Water, "Water"}, {content_test::Hazard::Spikes, "Spikes"}};
};

namespace content_test {

// A plain value with a handle inside, held by Probe both directly and in a list, so remapping has
// to reach handles below the top level. The defaults here are what a key left out of the JSON
// leaves in a new element.
struct Reward {
  int coins = 0;
  std::string label;
  engine::Ref<engine::SceneObject> target;
  static void Describe(engine::ClassBuilder<Reward>& c) {
    c.Name("Reward").Field("coins", &Reward::coins).Field("label", &Reward::label).Field("target", &Reward::target);
  }
};

class TestConfig : public engine::Asset {
 public:
  int level = 0;
  std::vector<Reward> rewards;
  static void Describe(engine::ClassBuilder<TestConfig>& c) {
    c.Name("TestConfig").Field("level", &TestConfig::level).Field("rewards", &TestConfig::rewards);
  }
};

// A field of every kind content knows, and methods of every argument kind.
class Probe : public engine::Component {
 public:
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  Hazard hazard = Hazard::Fire;
  Plain plain = Plain::A;
  engine::Vector2 v2;
  engine::Vector3 v3;
  engine::Quaternion q;
  engine::Color color;
  std::vector<int> ints;
  // std::vector<bool> packs its bits and hands out proxies instead of bool references, so list
  // code written for the likes of ints may not fit it.
  std::vector<bool> flags;
  Reward reward;
  std::vector<Reward> rewards;
  engine::Ref<engine::SceneObject> object;
  engine::Ref<engine::Transform> transform;
  engine::Ref<Probe> probe;
  // The base type doesn't say which component is meant, so the JSON names the class beside the
  // path; for the probe field above the path is enough.
  engine::Ref<engine::Component> any;
  const TestConfig* config = nullptr;
  engine::BoundEvent onHit;

  // Not named in Describe, so content can't set it. Hit records itself here because it takes no
  // argument that could leave a trace in a field.
  std::vector<std::string> calls;
  void Hit() { calls.push_back("Hit"); }
  void Add(int n) { i += n; }
  void Rename(std::string t) { s = std::move(t); }
  void Scale(float k) { f *= k; }
  void Flag(bool v) { b = v; }

  static void Describe(engine::ClassBuilder<Probe>& c) {
    c.Name("Probe")
        .Field("b", &Probe::b)
        .Field("i", &Probe::i)
        .Field("f", &Probe::f)
        .Field("s", &Probe::s)
        .Field("hazard", &Probe::hazard)
        .Field("plain", &Probe::plain)
        .Field("v2", &Probe::v2)
        .Field("v3", &Probe::v3)
        .Field("q", &Probe::q)
        .Field("color", &Probe::color)
        .Field("ints", &Probe::ints)
        .Field("flags", &Probe::flags)
        .Field("reward", &Probe::reward)
        .Field("rewards", &Probe::rewards)
        .Field("object", &Probe::object)
        .Field("transform", &Probe::transform)
        .Field("probe", &Probe::probe)
        .Field("any", &Probe::any)
        .Field("config", &Probe::config)
        .Field("onHit", &Probe::onHit)
        .Method("Hit", &Probe::Hit)
        .Method("Add", &Probe::Add)
        .Method("Rename", &Probe::Rename)
        .Method("Scale", &Probe::Scale)
        .Method("Flag", &Probe::Flag);
  }
};

class Marker : public engine::Component {
 public:
  int mark = 0;
  static void Describe(engine::ClassBuilder<Marker>& c) { c.Name("Marker").Field("mark", &Marker::mark); }
};

// Refused by content unless it points at a Marker with a mark above 0 (checked once the file is
// whole, so the marker may come later in it).
class Checked : public engine::Component {
 public:
  engine::Ref<Marker> marker;
  // Tests the handle first, since the mark can't be read through an empty one. A mark of 0 is
  // refused with "the marker's mark is 0".
  static std::string Check(const Checked& c) {
    if (!c.marker) return "has no marker";
    return c.marker->mark > 0 ? "" : "the marker's mark is " + std::to_string(c.marker->mark);
  }
  static void Describe(engine::ClassBuilder<Checked>& c) {
    c.Name("Checked").Field("marker", &Checked::marker).Check(&Checked::Check);
  }
};

// Journals its lifecycle as "label:Callback"; OnCreated also tells whether its peer is whole.
class Journal : public engine::Component {
 public:
  std::string label;
  engine::Ref<Journal> peer;
  // A static inside an inline function is one object for the whole program, so test files that
  // include this header share the same list.
  static std::vector<std::string>& Entries() {
    static std::vector<std::string> entries;
    return entries;
  }
  static std::vector<std::string> Take() { return std::exchange(Entries(), {}); }
  // Reads the peer's label as well as its handle: a peer not yet filled in would show up without
  // its name.
  void OnCreated() override { Entries().push_back(label + ":OnCreated" + (peer ? " peer=" + peer->label : "")); }
  void OnActivated() override { Entries().push_back(label + ":OnActivated"); }
  void OnFirstFrame() override { Entries().push_back(label + ":OnFirstFrame"); }
  static void Describe(engine::ClassBuilder<Journal>& c) {
    c.Name("Journal").Field("label", &Journal::label).Field("peer", &Journal::peer);
  }
};

// Runs again for each test, as each gets a new fixture, so registering a class twice has to be
// harmless.
inline void RegisterClasses() {
  engine::RegisterClass<Reward>();
  engine::RegisterClass<TestConfig>();
  engine::RegisterClass<Probe>();
  engine::RegisterClass<Marker>();
  engine::RegisterClass<Checked>();
  engine::RegisterClass<Journal>();
}

// The macro must expand to a string literal, because the two parts are joined by literal
// concatenation.
inline std::string DataDir() { return TR_TEST_DIR "/engine/content/data"; }

class ContentFixture : public testing_support::EngineFixture {
 protected:
  // The body runs after db is constructed, so the database must not need the classes when it
  // opens, only when a test loads from it.
  ContentFixture() {
    RegisterClasses();
    Journal::Take();
  }
  engine::AssetDatabase db{DataDir()};
};

}  // namespace content_test

/*
 * Feeds broken content files to a fresh AssetDatabase and checks that each fails with a
 * ContentError naming the right file, the JSON pointer of the fault and a telling message. Small
 * helpers build the JSON text around one fault, so that a table row shows only what is wrong. The
 * fixture owns a temporary directory, into which each row's files are written before loading and
 * from which they are removed afterwards. After each failure the test also checks that no asset or
 * prototype object was left behind, and at the end that the scene is still empty.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/content/SceneFile.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/content/ContentTestClasses.h"

namespace {

// One faulty load: the files to write, what to load, and the error expected from it.
struct Case {
  std::vector<std::pair<std::string, std::string>> files;  // id, text
  std::string load;
  // True loads through LoadSceneFile into the fixture's scene, false through the database as an
  // asset.
  bool scene = false;
  std::string file;  // the id the error must name
  // Place of the fault inside that file as a JSON pointer, with list positions counted from 0.
  // Empty means the document as a whole, as for a syntax error or a missing top-level key.
  std::string pointer;
  std::string message;  // a part of the message
};

// The usual case of a single file, called bad, that is loaded as an asset and is itself at fault.
Case Bad(std::string text, std::string pointer, std::string message) {
  return {{{"bad", std::move(text)}}, "bad", false, "bad", std::move(pointer), std::move(message)};
}

// A template whose root R has a Probe with these fields, and a child Door with only a Marker.
std::string ProbeTemplate(const std::string& fields) {
  // The argument is spliced in between the braces of the fields object, so it is a bare member
  // such as "i": 3, without braces of its own.
  return R"({"class": "Template", "root": {"name": "R", "components": [{"class": "Probe", "fields": {)" + fields +
         R"(}}], "children": [{"name": "Door", "components": [{"class": "Marker"}]}]}})";
}

// The pointer is given relative to the Probe's fields: "/i" becomes "/root/components/0/fields/i".
// An unescaped quote or brace in the fields text would break the whole document and give a syntax
// error instead.
Case Field(const std::string& fields, const std::string& pointer, std::string message) {
  return Bad(ProbeTemplate(fields), "/root/components/0/fields" + pointer, std::move(message));
}

std::string WithRoot(const std::string& root) { return R"({"class": "Template", "root": )" + root + "}"; }

// Makes the instance the first child of R, so faults in it are found under /root/children/0.
std::string Instance(const std::string& instance) {
  return WithRoot(R"({"name": "R", "children": [)" + instance + "]}");
}

// Builds from the inside out: each pass wraps the text so far as the only child of a new object.
// Depth 2 gives three nested objects, and the 200 used below is far over the limit of 64.
std::string Deep(int depth) {
  std::string s = R"({"name": "n"})";
  for (int i = 0; i < depth; ++i) s = R"({"name": "n", "children": [)" + s + "]}";
  return WithRoot(s);
}

class ContentErrorTest : public content_test::ContentFixture {
 protected:
  ContentErrorTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tilerescue-content-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself with a unique ending and creates the
    // directory. On failure it returns null and root stays empty, which the tests check first.
    if (::mkdtemp(pattern.data())) root = pattern;
  }
  ~ContentErrorTest() override {
    // The error_code form of remove_all reports failure without throwing a filesystem error, which
    // must not escape a destructor.
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
  void Write(const std::string& id, const std::string& text) const {
    // An id may contain slashes: ok/lock becomes ok/lock.json under root, so its directory has to
    // be made first.
    std::filesystem::path p = root + "/" + id + ".json";
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is written out
    // before anything loads it.
    std::ofstream(p, std::ios::trunc) << text;
  }
  std::string root;
};

TEST_F(ContentErrorTest, EveryFaultNamesTheFileAndThePointerAndLeavesNothingBehind) {
  // Pointer to the fields of the first component on the root, where the Probe or Checked of a row
  // sits.
  const std::string fields = "/root/components/0/fields";
  // Pointer to the first override of the instance that Instance places under R.
  const std::string over = "/root/children/0/overrides/0";
  // Rows run from the file's outer shape inwards to objects, fields, references, assets, events,
  // whole-object checks and instances. Number rows go just beyond a type: 3000000000 is over the
  // int maximum of 2147483647, and 1e300 is over what a float holds. The last two rows write two
  // files each and expect the error in the one that holds the fault, not the one loaded: inner for
  // a bad nested template, and b for the cycle, because b's reference to a closes it.
  const Case cases[] = {
      // files and their shape
      Bad(R"({"class": "Template", "root": {)", "", "syntax error"),
      Bad("[1, 2]", "", "expected an object"),
      Bad(R"({"class": "Template"})", "", "missing \"root\""),
      Bad(R"({"class": "Template", "root": {"name": "R"}, "extra": 1})", "/extra", "unknown key 'extra'"),
      Bad(R"({"fields": {}})", "", "missing \"class\""),
      Bad(R"({"class": "Nope"})", "/class", "unknown class 'Nope'"),
      Bad(R"({"class": "Probe"})", "/class", "'Probe' is not an asset class"),
      Bad(R"({"class": "Scene", "objects": []})", "/class", "a scene is not an asset"),
      Bad(R"({"class": "TestConfig", "fields": {"lvl": 1}})", "/fields/lvl", "unknown field 'lvl' of TestConfig"),
      Bad(R"({"class": "TestConfig", "fields": {"rewards": [{"coins": 1}, {"coins": "x"}]}})", "/fields/rewards/1/coins",
          "expected an integer"),
      {{{"bad", R"({"class": "Scene"})"}}, "bad", true, "bad", "", "missing \"objects\""},
      {{{"bad", R"({"class": "Template", "objects": []})"}}, "bad", true, "bad", "/class", "expected \"Scene\""},
      {{{"bad", R"({"class": "Scene", "objects": [{"name": "A"}, {"components": []}]})"}}, "bad", true, "bad",
       "/objects/1", "missing \"name\""},
      {{}, "nope", false, "nope", "", "no such asset"},
      // objects
      Bad(WithRoot("{}"), "/root", "missing \"name\""),
      Bad(WithRoot(R"({"name": "R", "postion": [0, 0, 0]})"), "/root/postion", "unknown key 'postion'"),
      Bad(WithRoot(R"({"name": "R", "position": [1, 2]})"), "/root/position", "expected [x, y, z]"),
      Bad(WithRoot(R"({"name": "R", "rotation": [0, "a", 0]})"), "/root/rotation/1", "expected a number"),
      Bad(WithRoot(R"({"name": "R", "active": 1})"), "/root/active", "expected a boolean"),
      Bad(WithRoot(R"({"name": "R", "components": {}})"), "/root/components", "expected a list"),
      Bad(WithRoot(R"({"name": "R", "components": [{}]})"), "/root/components/0", "missing \"class\""),
      Bad(WithRoot(R"({"name": "R", "components": [{"class": "Nope"}]})"), "/root/components/0/class",
          "unknown class 'Nope'"),
      Bad(WithRoot(R"({"name": "R", "components": [{"class": "Reward"}]})"), "/root/components/0/class",
          "'Reward' is not a component"),
      Bad(WithRoot(R"({"name": "R", "children": [{"name": "A"}, 3]})"), "/root/children/1", "expected an object"),
      Bad(Deep(200), "", "nests deeper than 64 levels"),
      // fields
      Field(R"("keyz": 1)", "/keyz", "unknown field 'keyz' of Probe"),
      Field(R"("i": "3")", "/i", "expected an integer"),
      Field(R"("i": 3000000000)", "/i", "integer out of range"),
      Field(R"("i": 18446744073709551615)", "/i", "integer out of range"),
      Field(R"("f": 1e300)", "/f", "number out of range"),
      Field(R"("b": 0)", "/b", "expected a boolean"),
      Field(R"("hazard": "Lava")", "/hazard", R"(unknown value 'Lava', expected one of "Fire", "Water", "Spikes")"),
      Field(R"("hazard": 7)", "/hazard", "7 is not a value of the enum"),
      Field(R"("plain": "B")", "/plain", "expected an integer"),
      Field(R"("color": "#GG0000")", "/color", "expected a colour"),
      Field(R"("color": [1, 1])", "/color", "expected a colour"),
      Field(R"("ints": [1, "x"])", "/ints/1", "expected an integer"),
      Field(R"("reward": [])", "/reward", "expected an object of fields"),
      Field(R"("rewards": [{"coins": 1, "gems": 2}])", "/rewards/0/gems", "unknown field 'gems' of Reward"),
      // references
      Field(R"("object": {"ref": "Nope"})", "/object/ref", "no object at 'Nope'"),
      Field(R"("object": "Door")", "/object", "expected {\"ref\": \"path\"}"),
      Field(R"("object": {"ref": "", "component": "Probe"})", "/object/component", "unknown key 'component'"),
      Field(R"("transform": {"ref": 3})", "/transform/ref", "expected a string"),
      Field(R"("probe": {"ref": "Door"})", "/probe/ref", "'Door' has no Probe"),
      Field(R"("any": {"ref": "Door", "component": "Nope"})", "/any/component", "unknown class 'Nope'"),
      Field(R"("probe": {"ref": "Door", "component": "Marker"})", "/probe/ref", "'Door' has no Marker usable as Probe"),
      Field(R"("rewards": [{"target": {"ref": "Gone"}}])", "/rewards/0/target/ref", "no object at 'Gone'"),
      // assets
      Field(R"("config": "configs/nope")", "/config", "unknown asset 'configs/nope'"),
      Field(R"("config": "ok/lock")", "/config", "asset 'ok/lock' is not of the kind this field takes"),
      Field(R"("config": "../x")", "/config", "'../x' is not an asset id"),
      Field(R"("config": 3)", "/config", "expected an asset id"),
      Bad(R"({"class": "TestConfig", "fields": {"rewards": [{"target": {"ref": "A"}}]}})", "/fields/rewards/0/target/ref",
          "object references need the objects of a template or a scene"),
      // bound events
      Field(R"("onHit": {})", "/onHit", "expected a list of calls"),
      Field(R"("onHit": [{"target": "", "component": "Probe"}])", "/onHit/0", "missing \"method\""),
      Field(R"("onHit": [{"target": "", "component": "Nope", "method": "Hit"}])", "/onHit/0/component",
            "unknown class 'Nope'"),
      Field(R"("onHit": [{"target": "", "component": "Reward", "method": "Hit"}])", "/onHit/0/component",
            "'Reward' is not a component"),
      Field(R"("onHit": [{"target": "", "component": "Probe", "method": "Nope"}])", "/onHit/0/method",
            "Probe has no method 'Nope'"),
      Field(R"("onHit": [{"target": "", "component": "Probe", "method": "Add", "arg": "x"}])", "/onHit/0/arg",
            "Probe.Add takes an int argument"),
      Field(R"("onHit": [{"target": "", "component": "Probe", "method": "Add", "arg": 1.5}])", "/onHit/0/arg",
            "Probe.Add takes an int argument"),
      Field(R"("onHit": [{"target": "", "component": "Probe", "method": "Add"}])", "/onHit/0",
            "Probe.Add takes an int argument"),
      Field(R"("onHit": [{"target": "", "component": "Probe", "method": "Hit", "arg": 1}])", "/onHit/0/arg",
            "Probe.Hit takes no argument"),
      Field(R"("onHit": [{"target": "", "component": "SceneObject", "method": "Destroy"}])", "/onHit/0/method",
            "SceneObject has no method 'Destroy'"),
      Field(R"("onHit": [{"target": "", "component": "SceneObject", "method": "SetActive", "arg": 1}])",
            "/onHit/0/arg", "SceneObject.SetActive takes a bool argument"),
      Field(R"("onHit": [{"target": "Nope", "component": "Probe", "method": "Hit"}])", "/onHit/0/target",
            "no object at 'Nope'"),
      Field(R"("onHit": [{"target": "Door", "component": "Probe", "method": "Hit"}])", "/onHit/0/target",
            "'Door' has no Probe"),
      Field(R"("onHit": [{"target": "", "component": "Probe", "method": "Hit", "delay": 1}])", "/onHit/0/delay",
            "unknown key 'delay'"),
      // checks of whole objects, made once the file is loaded
      Bad(WithRoot(R"({"name": "R", "components": [{"class": "Checked", "fields": {"marker": {"ref": "Door"}}}],
                       "children": [{"name": "Door", "components": [{"class": "Marker", "fields": {"mark": 0}}]}]})"),
          fields, "the marker's mark is 0"),
      Bad(WithRoot(R"({"name": "R", "components": [{"class": "Checked"}]})"), fields, "has no marker"),
      // template instances
      Bad(Instance(R"({"template": "ok/nope"})"), "/root/children/0/template", "unknown asset 'ok/nope'"),
      Bad(Instance(R"({"template": "ok/config"})"), "/root/children/0/template", "asset 'ok/config' is not a template"),
      Bad(Instance(R"({"template": "ok/lock", "components": []})"), "/root/children/0/components",
          "unknown key 'components'"),
      Bad(Instance(R"({"template": "ok/lock", "overrides": [{"path": "Nope", "class": "Probe"}]})"), over + "/path",
          "no object 'Nope' in the template's copy"),
      Bad(Instance(R"({"template": "ok/lock", "overrides": [{"path": "..", "class": "Probe"}]})"), over + "/path",
          "no object '..' in the template's copy"),
      Bad(Instance(R"({"template": "ok/lock", "overrides": [{"path": "Door"}]})"), over, "missing \"class\""),
      Bad(Instance(R"({"template": "ok/lock", "overrides": [{"path": "Door", "class": "Probe"}]})"), over + "/class",
          "'Door' has no Probe"),
      Bad(Instance(R"({"template": "ok/lock", "overrides": [{"class": "Probe", "fields": {"i": true}}]})"),
          over + "/fields/i", "expected an integer"),
      Bad(Instance(R"({"template": "ok/lock", "overrides": [{"class": "Probe", "fields": {"object": {"ref": "Door"}}}]})"),
          over + "/fields/object/ref", "no object at 'Door'"),  // paths start at the file's root, R
      {{{"bad", Instance(R"({"template": "inner"})")}, {"inner", ProbeTemplate(R"("keyz": 1)")}},
       "bad", false, "inner", fields + "/keyz", "unknown field 'keyz' of Probe"},
      {{{"a", Instance(R"({"template": "b"})")}, {"b", Instance(R"({"template": "a"})")}},
       "a", false, "b", "/root/children/0/template", "asset 'a' refers back to itself"},
  };
  // With an empty root, Write would put its files directly under the top of the file system.
  ASSERT_FALSE(root.empty());
  // Sound files that the rows refer to; they stay in place for the whole loop. The Door in this
  // template has a Marker but no Probe, which the override row on Door relies on.
  Write("ok/lock", R"({"class": "Template", "root": {"name": "Lock", "components": [{"class": "Probe"}],
                       "children": [{"name": "Door", "components": [{"class": "Marker"}]}]}})");
  // Exists and loads, but is no template, for the row that tries to make an instance of it.
  Write("ok/config", R"({"class": "TestConfig"})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer + " " + c.message);
    for (const auto& [id, text] : c.files) Write(id, text);
    // Nearly all rows reuse the id bad, and a database keeps what it has loaded, so each row needs
    // its own to read the new text.
    engine::AssetDatabase fresh(root);
    try {
      if (c.scene)
        engine::LoadSceneFile(scene, c.load, fresh);
      else
        fresh.Load(c.load);
      // Reached only when the load did not throw. An exception of another type is not caught here
      // and fails the test through the framework.
      ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
      // The whole path is compared, while the message below is matched only in part. For a nested
      // template the file differs from the one asked for.
      EXPECT_EQ(e.File(), root + "/" + c.file + ".json");
      EXPECT_EQ(e.Pointer(), c.pointer);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // A failed asset must not stay findable, or a later Load could return it half built.
    EXPECT_EQ(fresh.Find(c.load), nullptr);
    // Only templates that loaded whole keep prototype objects.
    std::set<const engine::SceneObject*> kept;
    // Rows that use ok/lock may have loaded it completely before their own fault came up, so its
    // root may remain. In the other rows Find gives null, the cast gives null too, and the set
    // stays empty.
    if (auto* lock = dynamic_cast<engine::Template*>(fresh.Find("ok/lock"))) kept.insert(&lock->Root());
    // Any other root still here would be left over from a template that failed part way.
    for (engine::Transform* t : fresh.Prototypes().Roots()) EXPECT_TRUE(kept.count(&t->Owner())) << t->Owner().name;
    // Keeps one row's files from being found by a later one; inner, for example, would otherwise
    // stay on disk.
    for (const auto& [id, text] : c.files) std::filesystem::remove(root + "/" + id + ".json");
  }
  // The scene is shared by all rows. One scene row has a valid object A ahead of its faulty second
  // object, so A must not remain either.
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

// A check sees the whole file: a marker that comes later, its fields loaded.
TEST_F(ContentErrorTest, ChecksRunOnceTheFileIsWhole) {
  ASSERT_FALSE(root.empty());
  // Checked sits on R and refers to Door, whose Marker comes later in the file. The mark is 2
  // here; the table above has the same layout with a mark of 0, and there the check fails.
  Write("good", WithRoot(R"({"name": "R", "components": [{"class": "Checked", "fields": {"marker": {"ref": "Door"}}}],
                             "children": [{"name": "Door", "components": [{"class": "Marker", "fields": {"mark": 2}}]}]})"));
  engine::AssetDatabase fresh(root);
  // Load throws on failure, so getting here means the check passed; the cast confirms that the
  // result is a Template.
  EXPECT_NE(dynamic_cast<engine::Template*>(&fresh.Load("good")), nullptr);
}

}  // namespace

/*
 * Checks which bonus catalogues and bonus rows the loader accepts, and what the shipped catalogue
 * holds. The first two tests build small JSON documents from string helpers, write them to a
 * temporary directory and compare the pointer and message of the resulting ContentError; each ends
 * with a valid document, to show that the refusals came from the fault alone. The last test leaves
 * that directory aside and loads the game's own catalogue.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/ClassSetup.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentError.h"
#include "engine/content/SceneFile.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiButton.h"
#include "game/economy/BonusButton.h"
#include "game/economy/BonusConfig.h"
#include "game/economy/BonusEffect.h"

namespace {

// Content that the bonus row cannot use is refused when it loads, naming the file and the place.
class BonusContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllClasses();
    std::string pattern = (std::filesystem::temp_directory_path() / "tilerescue-bonus-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so it needs the string's own
    // buffer, and `root` can be set only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // Three button templates serve the cases: one with its price label linked, one with the link
    // left out, and one without a BonusButton.
    Write("templates/good", Button(true));
    Write("templates/unpriced", Button(false));
    Write("templates/plain",
          R"({"class": "Template", "root": {"name": "Plain", "components": [{"class": "UiRect"}]}})");
  }
  void TearDown() override {
    // With an error code passed in, a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void Write(const std::string& id, const std::string& text) const {
    const std::filesystem::path p = root / (id + ".json");
    // Ids contain slashes, so "configs/bonuses" needs its "configs" directory before the file can
    // be opened.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::trunc) << text;
  }
  // Appended piece by piece: g++ 12 at -O2 takes the sum of literals for an overflow
  // (-Warray-bounds) that is not there.
  static std::string Button(bool priced) {
    std::string s = R"({"class": "Template", "root": {"name": "B", "components": [{"class": "UiRect"},
      {"class": "BonusButton")";
    // Only the reference is optional. The Price child with its label is there in both forms, so
    // the unpriced button fails for the missing link and not for a missing label.
    if (priced) s.append(R"(, "fields": {"price": {"ref": "Price"}})");
    s.append(R"(}], "children": [{"name": "Price", "components": [{"class": "UiRect"}, {"class": "UiLabel"}]}]}})");
    return s;
  }
  static std::string Entry(const std::string& title, const std::string& button, int cost) {
    // `button` is inserted as raw JSON, so a caller passes either a quoted id or a bare null. The
    // title gets its quotes here and is not escaped, so it must not contain quotes or backslashes.
    return R"({"title": ")" + title + R"(", "buttonPrefab": )" + button + R"(, "cost": )" + std::to_string(cost) + "}";
  }
  static std::string Catalogue(const std::vector<std::string>& entries) {
    std::string list;
    // The separator goes before each entry but the first, and an empty list gives a valid "[]".
    for (const std::string& e : entries) list += (list.empty() ? "" : ", ") + e;
    return R"({"class": "BonusConfig", "fields": {"bonuses": [)" + list + "]}}";
  }

  std::filesystem::path root;
};

TEST_F(BonusContentTest, UnusableEntriesAreRefused) {
  struct Case {
    std::vector<std::string> entries;
    std::string pointer;
    std::string message;
  };
  const std::string good = Entry("Good", R"("templates/good")", 10);
  // A good entry in front moves the faulty one to index 1, which shows that the pointer follows
  // the entry. A repeated title concerns two entries, so it is reported on "/fields", with both
  // indexes in the message.
  const Case cases[] = {
      {{good, Entry("Bare", R"("templates/plain")", 10)},
       "/fields/bonuses/1",
       "bonus 'Bare': button template 'templates/plain' has no BonusButton on its root"},
      {{Entry("Mute", R"("templates/unpriced")", 10)},
       "/fields/bonuses/0",
       "has a BonusButton without its price label"},
      {{good, Entry("Gift", R"("templates/good")", -5)}, "/fields/bonuses/1", "bonus 'Gift' has a negative cost (-5)"},
      {{Entry("None", "null", 10)}, "/fields/bonuses/0", "bonus 'None' has no buttonPrefab"},
      {{good, Entry("Other", R"("templates/good")", 1), good},
       "/fields",
       "bonus title 'Good' is used by entries 0 and 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Write("configs/bonuses", Catalogue(c.entries));
    // Each case rewrites the same id, so each gets a new database that holds nothing from the case
    // before.
    engine::AssetDatabase db(root.string());
    try {
      db.Load("configs/bonuses");
      // Reached only if the load did not throw. It records the failure without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(e.File(), (root / "configs/bonuses.json").string());
      EXPECT_EQ(e.Pointer(), c.pointer);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Zero is the lowest cost accepted, and two entries may share a button template as long as their
  // titles differ.
  Write("configs/bonuses", Catalogue({good, Entry("Free", R"("templates/good")", 0)}));
  engine::AssetDatabase db(root.string());
  EXPECT_EQ(dynamic_cast<game::BonusConfig&>(db.Load("configs/bonuses")).GetAllBonuses().size(), 2u);
}

// A row without what every tap reaches is refused, and so is one without a cooldown manager
// watching it: a double press during a button's shrink would pay twice.
TEST_F(BonusContentTest, ARowWithoutItsPartsOrItsCooldownIsRefused) {
  Write("configs/bonuses", Catalogue({Entry("Good", R"("templates/good")", 10)}));
  // The manager's fields, all but one.
  auto fields = [](const std::string& left) {
    // An empty `left` matches no name and keeps all four fields; fields("layoutManager") gives the
    // other three.
    const std::pair<const char*, const char*> parts[] = {{"bonusConfig", R"("configs/bonuses")"},
                                                         {"buttonContainer", R"({"ref": "Row"})"},
                                                         {"bonusAvailabilityManager", R"({"ref": "Bonus"})"},
                                                         {"layoutManager", R"({"ref": "Row"})"}};
    std::string out;
    for (const auto& [name, value] : parts)
      if (name != left) out += (out.empty() ? "\"" : ", \"") + std::string(name) + "\": " + value;
    return out;
  };
  auto scene = [](const std::string& managerFields, const std::string& watcher) {
    // `watcher` names the object that the cooldown manager refers to: "Row" is the real button
    // container, while "Other" is the manager's own object and leaves the row unwatched.
    return R"({"class": "Scene", "objects": [
      {"name": "Bonus", "components": [{"class": "BonusButtonManager", "fields": {)" +
           managerFields + R"(}},
                                       {"class": "BonusAvailabilityManager"}]},
      {"name": "Row", "components": [{"class": "UiRect"}, {"class": "ButtonLayoutManager"}]},
      {"name": "Other", "components": [{"class": "BonusButtonCooldownManager",
                                        "fields": {"buttonContainer": {"ref": ")" +
           watcher + R"("}}}]}]})";
  };
  struct Case {
    std::string fields, watcher, message;
  };
  const Case cases[] = {
      {fields(""), "Other", "the bonus row 'Row' has no BonusButtonCooldownManager watching it"},
      {fields("buttonContainer"), "Row", "the bonus row has no buttonContainer"},
      {fields("bonusConfig"), "Row", "the bonus row has no bonusConfig"},
      {fields("bonusAvailabilityManager"), "Row", "the bonus row has no bonusAvailabilityManager"},
      {fields("layoutManager"), "Row", "the bonus row has no layoutManager"},
  };
  engine::Scene live;
  // One database serves every load here although the file changes between them. The different
  // messages expected show that the scene file is read again each time.
  engine::AssetDatabase db(root.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Write("scenes/row", scene(c.fields, c.watcher));
    try {
      engine::LoadSceneFile(live, "scenes/row", db);
      ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
      // The pointer is the same for all five cases: the fault is reported on the
      // BonusButtonManager, the first component of the first object, even when what is missing is
      // a watcher on the third.
      EXPECT_EQ(e.Pointer(), "/objects/0/components/0/fields");
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // All five refused loads went into this same scene, so a count of zero shows that a failed load
  // leaves no objects behind.
  EXPECT_EQ(live.ObjectCount(), 0u);
  Write("scenes/row", scene(fields(""), "Row"));
  engine::LoadSceneFile(live, "scenes/row", db);
  EXPECT_EQ(live.ObjectCount(), 3u);
}

// The game's catalogue: seven bonuses under unique titles that the first top-up of 60 can pay,
// each button carrying one effect whose action its click runs.
TEST_F(BonusContentTest, TheDefaultCatalogue) {
  // Built without a path, unlike the databases above, so it does not read the temporary directory.
  engine::AssetDatabase db;
  app::PrepareAssets(db);
  auto& catalogue = dynamic_cast<game::BonusConfig&>(db.Load("configs/BonusConfig"));
  const std::set<std::string> actions = {"ChangeTilesToTargetType",
                                         "FlyAllTargetTypeTiles",
                                         "RemoveTiles",
                                         "ShuffleAllTiles",
                                         "SortTiles",
                                         "SwapColors",
                                         "TimerBack"};
  std::set<std::string> effects, titles;
  for (const game::BonusParameters* entry : catalogue.GetAllBonuses()) {
    SCOPED_TRACE(entry->title);
    titles.insert(entry->title);
    EXPECT_GE(entry->cost, 1);
    EXPECT_LE(entry->cost, 60);
    EXPECT_NE(entry->preview, nullptr);
    const engine::SceneObject& button = entry->buttonPrefab->Root();
    std::vector<game::BonusEffect*> own = button.GetComponents<game::BonusEffect>();
    // This must stop the test on failure, because own[0] is read next; the same holds for the
    // check on the click's calls below.
    ASSERT_EQ(own.size(), 1u);
    effects.insert(own[0]->Class().name);
    const engine::UiButton* ui = button.GetComponent<engine::UiButton>();
    ASSERT_NE(ui, nullptr);
    ASSERT_FALSE(ui->onClick.Calls().empty());
    // A click stores its target as class and method names, so both are compared as text, and only
    // the first call is looked at.
    EXPECT_EQ(ui->onClick.Calls()[0].component, own[0]->Class().name);
    EXPECT_TRUE(actions.count(ui->onClick.Calls()[0].method)) << ui->onClick.Calls()[0].method;
  }
  // Sets drop repeats, and a repeated title is refused on load, so seven titles mean exactly seven
  // entries. With one effect each, seven effect classes mean that no two buttons share one.
  EXPECT_EQ(titles.size(), 7u);
  EXPECT_EQ(effects.size(), 7u);
}

}  // namespace

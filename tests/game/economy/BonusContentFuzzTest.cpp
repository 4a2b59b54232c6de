/*
 * Feeds damaged copies of two shipped content files to the asset loader and uses whatever still
 * loads. Fuzz reads the valid document, Mutate edits a copy in memory, Write stores it under a new
 * id, and the asset database loads it. A content error ends the round quietly, while a loaded
 * asset goes to the test's callback. The content tree is first copied into the test's own data
 * directory, so the damaged files are written there and not among the originals.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/ClassSetup.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentError.h"
#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/economy/BonusConfig.h"
#include "game/progress/TutorialManager.h"
#include "support/TestDataDirectory.h"

namespace {

namespace fs = std::filesystem;

// Any value anywhere: a random node of the document is replaced, dropped or repeated.
void Mutate(nlohmann::json& doc, std::mt19937& rng) {
  // The values cover every JSON kind. 2147483648 is one more than a 32-bit int holds, and
  // "templates/ui/hints" names a real asset, so a reference changed to it can resolve and yet be
  // of the wrong type.
  static const nlohmann::json kValues[] = {nullptr,
                                           -1,
                                           0,
                                           2147483648LL,
                                           1e300,
                                           -0.5,
                                           "",
                                           "x",
                                           "templates/ui/hints",
                                           true,
                                           nlohmann::json::array(),
                                           nlohmann::json::object(),
                                           nlohmann::json::array({1, "a", nullptr})};
  // The walk gathers a pointer to every node, the root included, and changes nothing until one is
  // picked, because an edit could move the children these pointers refer to.
  std::vector<nlohmann::json*> nodes;
  std::vector<nlohmann::json*> stack{&doc};
  while (!stack.empty()) {
    nlohmann::json* n = stack.back();
    stack.pop_back();
    nodes.push_back(n);
    if (n->is_structured())
      for (auto& child : *n) stack.push_back(&child);
  }
  nlohmann::json& at = *nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng)];
  switch (rng() % 3) {
    case 0:
      at = kValues[rng() % std::size(kValues)];
      break;
    case 1:
      // Only a non-empty object can lose a member. The emptiness test also keeps the modulo from
      // dividing by zero. A node of another kind is left as it is, so an edit may change nothing.
      if (at.is_object() && !at.empty()) at.erase(std::next(at.begin(), static_cast<long>(rng() % at.size())));
      break;
    default:
      // Repeats an element at the end, so [A, B] may become [A, B, A]. This is how duplicate
      // entries arise.
      if (at.is_array() && !at.empty()) at.push_back(at[rng() % at.size()]);
      break;
  }
}

// The bonus catalogue and the hints, as content from outside: whatever their files say, loading
// gives a usable asset or a content error, and usable hints run without a fault.
class BonusContentFuzzTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllClasses();
    // In memory where there is a memory disk: every hint shown writes the preferences.
    data_.Open("fuzz", true);
    root = data_.root;
    fs::copy(TR_CONTENT_DIR, root / "content", fs::copy_options::recursive);
  }
  void TearDown() override { data_.Close(); }
  nlohmann::json Read(const std::string& id) const {
    std::ifstream in(root / "content" / (id + ".json"));
    return nlohmann::json::parse(in);
  }
  void Write(const std::string& id, const nlohmann::json& doc) const {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the loader opens it.
    std::ofstream(root / "content" / (id + ".json"), std::ios::trunc) << doc.dump();
  }
  // Loads mutated copies of the file, each under an id of its own (what they refer to stays
  // loaded in between); `use` gets what loaded.
  void Fuzz(const std::string& id, int rounds, const std::function<void(engine::Asset&)>& use) {
    const nlohmann::json valid = Read(id);
    // The seed is fixed, so a round number in a failure message leads back to the same edits when
    // run with the same standard library.
    std::mt19937 rng(20250613);
    engine::AssetDatabase db((root / "content").string());
    app::PrepareAssets(db);
    int loaded = 0;
    for (int i = 0; i < rounds; ++i) {
      nlohmann::json doc = valid;
      // One to three edits, each made on the result of the one before.
      for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0; --edits) Mutate(doc, rng);
      const std::string copy = id + "_" + std::to_string(i);
      Write(copy, doc);
      engine::LogCapture quiet;
      try {
        engine::Asset& asset = db.Load(copy);
        ++loaded;
        use(asset);
      } catch (const engine::ContentError&) {
      }
      for (const engine::LogCapture::Line& line : quiet.lines)
        EXPECT_FALSE(line.level == engine::LogLevel::Error && line.text.find(" on '") != std::string::npos)
            << "round " << i << ": " << line.text;
    }
    // Both outcomes have to occur. If nothing loaded, `use` would never run; if everything loaded,
    // no refusal would have been tried.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, rounds);
  }

  fs::path root;
  testing_support::TestDataDirectory data_;
};

TEST_F(BonusContentFuzzTest, TheCatalogueLoadsOrIsRefused) {
  // The reference cast throws std::bad_cast for an asset of another class. Fuzz catches only
  // ContentError, so that fails the test.
  Fuzz("configs/BonusConfig", 400, [](engine::Asset& asset) {
    auto& catalogue = dynamic_cast<game::BonusConfig&>(asset);
    for (const game::BonusParameters* entry : catalogue.GetAllBonuses()) {
      EXPECT_GE(entry->cost, 0);
      EXPECT_NE(entry->buttonPrefab, nullptr);
    }
  });
}

TEST_F(BonusContentFuzzTest, HintsLoadOrAreRefusedAndRunWhenLoaded) {
  Fuzz("templates/ui/hints", 300, [](engine::Asset& asset) {
    engine::Scene scene;
    // The scene is local to the callback: it is made current before anything is spawned and must
    // stop being current before it is destroyed, hence the null at the end.
    engine::Scene::MakeCurrent(&scene);
    scene.BeginBuild();
    engine::SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& hints = engine::Spawn(dynamic_cast<engine::Template&>(asset), &canvas.transform);
    scene.EndBuild();
    // 360 frames of 1/120 s make three seconds of play before the manager is called directly.
    for (int f = 0; f < 360; ++f) scene.Frame(1.f / 120.f);
    // An edit may have dropped the manager from the template, which still loads, so its absence is
    // accepted.
    if (auto* manager = hints.GetComponent<game::TutorialManager>()) {
      for (const char* id : {"start", "bonus", "villains", ""}) {
        manager->ShowTutorial(id);
        manager->HideTutorial(id);
      }
      manager->DeleteAllTutorialSaves();
    }
    scene.Frame(1.f / 120.f);
    engine::Scene::MakeCurrent(nullptr);
  });
}

}  // namespace

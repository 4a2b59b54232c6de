/*
 * Checks how AssetDatabase finds, makes and keeps assets. JSON files are built by their class,
 * other files by a loader registered for their extension, and code can add assets directly.
 * Whatever the source, later loads of the same id return the same object.
 */
#include <gtest/gtest.h>

#include "engine/content/Template.h"
#include "engine/content/ContentTestClasses.h"

using content_test::TestConfig;

namespace {

class AssetDatabaseTest : public content_test::ContentFixture {};

struct TextAsset : engine::Asset {
  std::string text;
};

TEST_F(AssetDatabaseTest, JsonAssetLoadsOnceWithItsRecords) {
  auto& config = db.Load<TestConfig>("configs/level");
  EXPECT_EQ(config.id, "configs/level");
  EXPECT_EQ(config.level, 3);
  ASSERT_EQ(config.rewards.size(), 1u);
  EXPECT_EQ(config.rewards[0].label, "gold");
  EXPECT_EQ(&db.Load("configs/level"), &config);
  EXPECT_EQ(db.Find("configs/level"), &config);
  // The asset is already loaded, yet asking for it as the wrong type still throws.
  EXPECT_THROW(db.Load<engine::Template>("configs/level"), engine::ContentError);
}

TEST_F(AssetDatabaseTest, OtherKindsComeFromRegisteredLoaders) {
  int reads = 0;
  EXPECT_THROW(db.Load("notes/hello.txt"), engine::ContentError);  // no loader yet
  // The return type is spelled out because a body that only throws would deduce void.
  db.RegisterLoader("txt", [&](const std::string&, engine::AssetDatabase&) -> std::unique_ptr<engine::Asset> {
    ++reads;
    throw std::runtime_error("unreadable bytes");
  });
  try {
    db.Load("notes/hello.txt");
    ADD_FAILURE() << "a loader's exception must come out as a ContentError";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(e.File().find("notes/hello.txt"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("unreadable bytes"), std::string::npos);
  }
  // Takes the place of the failing loader for txt. The failed load kept nothing, so the next Load
  // reads the file anew.
  db.RegisterLoader("txt", [&](const std::string& file, engine::AssetDatabase&) {
    ++reads;
    auto a = std::make_unique<TextAsset>();
    a->text = file;
    return a;
  });
  auto& text = db.Load<TextAsset>("notes/hello.txt");
  EXPECT_EQ(&db.Load("notes/hello.txt"), &text);
  // One failed read and one good one; the repeated Load did not call the loader.
  EXPECT_EQ(reads, 2);

  db.RegisterKind("Note", [](const nlohmann::json& doc, engine::LoadContext& ctx, engine::AssetDatabase&) {
    ctx.CheckKeys(doc, {"class", "text"});
    auto a = std::make_unique<TextAsset>();
    a->text = ctx.RequireString(doc, "text");
    return std::unique_ptr<engine::Asset>(std::move(a));
  });
  EXPECT_EQ(db.Load<TextAsset>("notes/note").text, "hi");

  auto& added = db.Add("made/by/code", std::make_unique<TextAsset>());
  EXPECT_EQ(&db.Load("made/by/code"), &added);
  // An id that is taken is refused, not replaced.
  EXPECT_THROW(db.Add("made/by/code", std::make_unique<TextAsset>()), std::logic_error);
}

}  // namespace

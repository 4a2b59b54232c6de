// Damaged content never crashes the game: whatever one file of the default content is changed to,
// the scene either loads and runs, or loading stops with a ContentError naming that file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "app/ClassSetup.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentError.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "support/AppRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Each round loads the whole game; the sanitizers make that several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 100;
#else
constexpr int kRounds = 400;
#endif

// One value somewhere in the document, changed the way a bad edit would change it.
std::string Mutate(json document, std::mt19937& rng) {
  std::vector<json*> nodes;
  std::function<void(json&)> walk = [&](json& n) {
    nodes.push_back(&n);
    if (n.is_structured())
      for (auto& child : n) walk(child);
  };
  walk(document);
  json& node = *nodes[rng() % nodes.size()];
  switch (rng() % 7) {
    case 0:
      if (node.is_string()) node = node.get<std::string>() + "x";
      break;
    case 1:
      if (node.is_object() && !node.empty()) node.erase(std::next(node.begin(), static_cast<long>(rng() % node.size())));
      break;
    case 2: node = nullptr; break;
    case 3: node = "nowhere/thing"; break;
    case 4: node = -1; break;
    case 5: node = 2000; break;
    default: node = json::array({1, "x"}); break;
  }
  return document.dump(1);
}

TEST(ContentFuzzTest, DamagedContentLoadsOrNamesTheDamagedFile) {
  app::RegisterAllClasses();
  std::string pattern = (fs::temp_directory_path() / "tilerescue-contentfuzz-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root = fs::path(pattern) / "content";
  fs::copy(TR_CONTENT_DIR, root, fs::copy_options::recursive);
  std::vector<fs::path> files;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.path().extension() == ".json" && e.path().string().find("/demo/") == std::string::npos)
      files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());

  std::mt19937 rng(20261227);
  for (int i = 0; i < kRounds; ++i) {
    const fs::path& file = files[rng() % files.size()];
    const std::string original = testing_support::ReadFile(file);
    const std::string damaged = Mutate(json::parse(original), rng);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
    SCOPED_TRACE(file.string() + " as:\n" + damaged.substr(0, 2000));
    {
      engine::LogCapture quiet;
      engine::AssetDatabase db(root.string());
      app::PrepareAssets(db);
      engine::Scene scene;
      engine::Scene::MakeCurrent(&scene);
      try {
        engine::LoadSceneFile(scene, "scenes/main", db);
        for (int frame = 0; frame < 10; ++frame) scene.Frame(1.f / 120.f);
      } catch (const engine::ContentError& e) {
        EXPECT_EQ(fs::path(e.File()), file) << e.what();
      }
      engine::Scene::MakeCurrent(nullptr);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
    if (HasFailure()) break;
  }
  fs::remove_all(pattern);
}

}  // namespace

// Runs every tests/scenarios/*.scenario through the game binary, headless, in a fresh data
// directory. A scenario's leading comment lines may set:
//   # scene: ID           the scene to load (default: the game's main scene)
//   # content: DIR        a content root relative to the repository (default: the game's content)
//   # seed: N             the random seed (default 1)
//   # exit: N             the expected exit status (default 0)
//   # stdout: TEXT        standard output must contain TEXT (repeatable)
//   # stderr: TEXT        standard error must contain TEXT (repeatable)
//   # after: FILE         first runs that scenario (which must pass) in the same data directory,
//                         so that this one is the next launch of the game
// Expectations inside the script (`expect`, `expect-log`) make the run exit with status 1.
#include <gtest/gtest.h>

#include "support/AppRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Scenario {
  std::string file;
  std::string scene;
  std::string content;
  std::string seed = "1";
  int exitStatus = 0;
  std::vector<std::string> stdoutHas, stderrHas;
  std::string after;
};

Scenario Parse(const fs::path& file) {
  Scenario s;
  s.file = file.string();
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("# ", 0) != 0) {
      if (line.empty() || line[0] == '#') continue;
      break;
    }
    auto colon = line.find(": ");
    if (colon == std::string::npos) continue;
    std::string key = line.substr(2, colon - 2), value = line.substr(colon + 2);
    if (key == "scene") s.scene = value;
    else if (key == "content") s.content = value;
    else if (key == "seed") s.seed = value;
    else if (key == "exit") s.exitStatus = std::stoi(value);
    else if (key == "stdout") s.stdoutHas.push_back(value);
    else if (key == "stderr") s.stderrHas.push_back(value);
    else if (key == "after") s.after = value;
  }
  return s;
}

std::vector<std::string> ScenarioFiles() {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(fs::path(TR_TEST_DIR) / "scenarios"))
    if (e.path().extension() == ".scenario") out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class ScenarioTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ScenarioTest, Runs) {
  Scenario s = Parse(fs::path(TR_TEST_DIR) / "scenarios" / GetParam());
  fs::path work = fs::temp_directory_path() / ("tilerescue-scenario-" + std::to_string(::getpid()) + "-" + GetParam());
  fs::remove_all(work);
  fs::create_directories(work / "data");
  auto launch = [&work](const Scenario& one) {
    std::vector<std::string> args = {"--headless", "--data-dir", (work / "data").string(), "--seed", one.seed,
                                     "--script",   one.file};
    if (!one.scene.empty()) args.insert(args.end(), {"--scene", one.scene});
    if (!one.content.empty())
      args.insert(args.end(), {"--content-dir", (fs::path(TR_TEST_DIR).parent_path() / one.content).string()});
    return testing_support::RunApp(args, work);
  };
  if (!s.after.empty()) {
    const testing_support::AppRun earlier = launch(Parse(fs::path(TR_TEST_DIR) / "scenarios" / s.after));
    ASSERT_EQ(earlier.status, 0) << s.after << ", run first, failed:\n" << earlier.err;
  }
  const testing_support::AppRun run = launch(s);
  const int status = run.status;
  const std::string& out = run.out;
  const std::string& err = run.err;
  EXPECT_EQ(status, s.exitStatus) << "standard error:\n" << err;
  for (auto& t : s.stdoutHas) EXPECT_NE(out.find(t), std::string::npos) << "stdout lacks: " << t << "\n" << out;
  for (auto& t : s.stderrHas) EXPECT_NE(err.find(t), std::string::npos) << "stderr lacks: " << t << "\n" << err;
  if (!HasFailure()) fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScenarioTest, ::testing::ValuesIn(ScenarioFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param.substr(0, info.param.size() - 9);
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace

// Saves are written off the frame; these cases end the game binary from outside while they are on
// their way (every fsync slowed down by a preloaded library) and look at what is on disk after.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/AppFixture.h"
#include "support/AppRun.h"

namespace fs = std::filesystem;
using testing_support::AppProcess;
using testing_support::ReadFile;

namespace {

class SaveDurabilityTest : public AppFixture {
 protected:
  std::vector<std::string> Args(const std::string& script) const {
    return {"--headless", "--data-dir", data.string(), "--seed", "1", "--script", Script(script).string()};
  }
  // Every fsync of the game takes `ms` milliseconds.
  static std::vector<std::string> SlowSync(int ms) {
    std::string asan = "verify_asan_link_order=0";
    if (const char* given = std::getenv("ASAN_OPTIONS"); given && *given) asan = std::string(given) + ":" + asan;
    return {"LD_PRELOAD=" TR_SLOW_SYNC_PATH, "TR_SLOW_SYNC_MS=" + std::to_string(ms), "ASAN_OPTIONS=" + asan};
  }
  nlohmann::json ReadJson(const std::string& name) const {
    return nlohmann::json::parse(ReadFile(data / name), nullptr, false);
  }
};

struct EndCase {
  const char* label;
  int signal;          // 0: the script ends and the game exits
  bool damagedSave;    // savedata.json is cut short at the start
};

// "Clear All Saves" hands the writer fresh preferences twice and the reset coins and difficulty;
// the game is ended at once. Whatever the end, the newest state is on disk, and a damaged file read
// at the start is still kept aside.
TEST_F(SaveDurabilityTest, PendingSavesAreWrittenAtExitAndOnSignals) {
  const EndCase cases[] = {
      {"exit", 0, false}, {"SIGTERM", SIGTERM, false}, {"SIGINT", SIGINT, false}, {"SIGTERM, damaged save", SIGTERM, true}};
  const std::string damaged = R"({"coins": {"type": "int", "value": 1234}, "CurrentDiffic)";
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(data);
    fs::create_directories(data);
    Write(data / "preferences.json", R"({"CurrentChapter": 2, "CurrentChapterFake": 2, "CurrentLevel": 3})");
    Write(data / "savedata.json", c.damagedSave ? damaged
                                                : R"({"coins": {"type": "int", "value": 1234},
                                                     "CurrentDifficultyLevel": {"type": "int", "value": 7}})");
    const std::string end = c.signal ? "frames 10000000\n" : "frames 10\n";
    AppProcess game(Args("frames 2\ncommand \"Clear All Saves\"\ndump\n" + end), work, SlowSync(300));
    ASSERT_TRUE(game.Started());
    if (c.signal) {
      ASSERT_TRUE(game.WaitForOutput("\"time\"", 60)) << game.Err();
      game.Signal(c.signal);
    }
    const int status = game.Wait();
    if (c.signal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status << "\n" << game.Err();
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << game.Err();
    }
    const nlohmann::json preferences = ReadJson("preferences.json");
    for (const char* key : {"CurrentChapter", "CurrentChapterFake", "CurrentLevel"})
      EXPECT_TRUE(preferences.is_object() && preferences.value(key, -1) == 0) << key << ": " << preferences;
    const nlohmann::json saved = ReadJson("savedata.json");
    for (const char* key : {"coins", "CurrentDifficultyLevel"}) {
      const nlohmann::json::json_pointer value(std::string("/") + key + "/value");
      EXPECT_TRUE(saved.is_object() && saved.contains(value) && saved.at(value) == 0) << key << ": " << saved;
    }
    if (c.damagedSave) {
      EXPECT_EQ(ReadFile(data / "savedata.json.corrupt"), damaged);
    }
  }
}

// kill -9 at any moment of a level full of saves leaves every file whole: the next launch reads
// it without a word and removes what the interrupted write left.
TEST_F(SaveDurabilityTest, KillDuringSavesNeverLeavesADamagedFile) {
  std::string script = "frames 2\npress Canvas/ChapterCard/Card/Panel/PlayButton\nwait 1.5\ndump\n";
  for (int i = 0; i < 200; ++i)
    script += "tap " + std::to_string(i % 8) + " " + std::to_string(i * 3 % 7) + "\nframes 2\n";
  script += "frames 10000000\n";
  const std::vector<std::string> args = Args(script);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    fs::remove_all(data);
    fs::create_directories(data);
    {
      AppProcess game(args, work, SlowSync(3));
      ASSERT_TRUE(game.WaitForOutput("\"time\"", 60)) << game.Err();
      std::this_thread::sleep_for(std::chrono::milliseconds(40 * round));
      game.Signal(SIGKILL);
      EXPECT_TRUE(WIFSIGNALED(game.Wait()));
    }
    for (const char* name : {"preferences.json", "savedata.json"})
      if (fs::exists(data / name)) {
        EXPECT_TRUE(ReadJson(name).is_object()) << name << ": " << ReadFile(data / name);
      }

    Write(work / "check", "frames 1\nexpect-no-errors\n");
    const testing_support::AppRun next = testing_support::RunApp(
        {"--headless", "--data-dir", data.string(), "--seed", "1", "--script", (work / "check").string()}, work);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err.find("warning: storage"), std::string::npos) << next.err;
    for (const auto& e : fs::directory_iterator(data)) {
      const std::string name = e.path().filename().string();
      EXPECT_TRUE(name == "preferences.json" || name == "savedata.json" || name == "analytics.jsonl") << name;
    }
  }
}

}  // namespace

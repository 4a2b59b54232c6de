// What the game does with damaged saves, bad flags and bad scripts: a clear message, never a
// crash, a valid start, and the player's data kept. Each case runs the game binary (under the
// sanitizers in their build), so overflow and stack exhaustion show as failures here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/AppFixture.h"
#include "support/AppRun.h"

namespace fs = std::filesystem;
using testing_support::AppRun;
using testing_support::RunApp;

namespace {

std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Plays the first level after the chapter card and dumps the progress.
constexpr const char* kPlayScript =
    "frames 1\n"
    "press Canvas/ChapterCard/Card/Panel/PlayButton\n"
    "wait 1.1\n"
    "expect /progress/screens/chapterCard false\n"
    "expect-no-errors\n";

class BadInputTest : public AppFixture {
 protected:
  AppRun Play(const std::string& extra = "") const {
    return RunApp({"--headless", "--data-dir", data.string(), "--seed", "1", "--script", Script(kPlayScript + extra).string()},
                  work);
  }
};

struct SaveCase {
  const char* label;
  const char* file;
  std::string bytes;
  const char* warning;  // on standard error
  std::string expect;   // script lines checked after the level loaded
  bool keptAside;       // the file was kept as NAME.corrupt, byte for byte
};

std::string Prefs(const std::string& key, long long v) { return "{\"" + key + "\": " + std::to_string(v) + "}"; }
std::string Saved(const std::string& key, long long v) {
  return "{\"" + key + "\": {\"type\": \"int\", \"value\": " + std::to_string(v) + "}}";
}

std::vector<SaveCase> SaveCases() {
  std::vector<SaveCase> cases = {
      {"deep array in an entry", "savedata.json",
       R"({"coins": {"type": "int", "value": 5}, "x": {"type": "int", "value": )" + Nested(150000) + "}}",
       "nests deeper than 8 levels", "expect /economy/targetCoins 5\n", true},
      {"deep extra member", "savedata.json",
       R"({"coins": {"type": "int", "value": 5, "extra": )" + Nested(200000) + "}}", "nests deeper than 8 levels",
       "expect /economy/targetCoins 0\n", true},
      {"deep member then garbage", "preferences.json", R"({"CurrentLevel": 2, "x": )" + Nested(150000) + " @@",
       "nests deeper than 8 levels", "expect /progress/currentLevelIndex 2\n", true},
  };
  // Every saved number at INT_MIN, -1, the first value past its range and INT_MAX: brought into
  // range with a warning (or kept, where it is valid), never overflowing.
  struct Key {
    const char* name;
    bool prefs;
    long long firstInvalid;  // above the range; -1 and INT_MIN are below every range
    const char* pointer;
    long long low, high;  // what a value below / above the range becomes
    bool maxValid;        // INT_MAX itself is a valid value
  };
  const Key keys[] = {
      {"CurrentChapter", true, 6, "/progress/currentChapterIndex", 0, 5, false},
      {"CurrentLevel", true, 6, "/progress/currentLevelIndex", 0, 5, false},  // six levels a chapter
      {"CurrentChapterFake", true, INT_MAX, "/progress/currentChapterIndexFake", 0, INT_MAX - 1, false},
      {"CurrentDifficultyLevel", false, 50, "/progress/difficultyIndex", 0, 49, false},
      {"coins", false, -1, "/economy/targetCoins", 0, INT_MAX, true},
      // The shop's quantities, one key per title of the catalogue, in its order.
      {"BonusQuantity_Add Colour", false, -1, "/shop/quantities/0", 0, INT_MAX, true},
      {"BonusQuantity_Fly Colour", false, -1, "/shop/quantities/1", 0, INT_MAX, true},
      {"BonusQuantity_Clear Colour", false, -1, "/shop/quantities/2", 0, INT_MAX, true},
      {"BonusQuantity_Shuffle", false, -1, "/shop/quantities/3", 0, INT_MAX, true},
      {"BonusQuantity_Sort", false, -1, "/shop/quantities/4", 0, INT_MAX, true},
      {"BonusQuantity_Swap Colour", false, -1, "/shop/quantities/5", 0, INT_MAX, true},
      {"BonusQuantity_Time Back", false, -1, "/shop/quantities/6", 0, INT_MAX, true},
  };
  // A hint's flag is 1 once shown; any other value reads as not shown, with a warning.
  for (long long v : {static_cast<long long>(INT_MIN), -1LL, 2LL, static_cast<long long>(INT_MAX)})
    cases.push_back({"Tutorial_villains", "preferences.json", Prefs("Tutorial_villains", v),
                     "Saved hint Tutorial_villains holds", "expect /hints/done []\n", false});
  for (const Key& k : keys) {
    for (long long v : {static_cast<long long>(INT_MIN), -1LL, k.firstInvalid, static_cast<long long>(INT_MAX)}) {
      const bool below = v < 0;
      const bool valid = !below && k.maxValid;
      const long long want = valid ? v : (below ? k.low : k.high);
      cases.push_back({k.name, k.prefs ? "preferences.json" : "savedata.json",
                       k.prefs ? Prefs(k.name, v) : Saved(k.name, v), valid ? "" : "Saved",
                       std::string("expect ") + k.pointer + " " + std::to_string(want) + "\n", false});
    }
  }
  return cases;
}

TEST_F(BadInputTest, DamagedOrOutOfRangeSavesGiveAWarningAndAValidStart) {
  for (const SaveCase& c : SaveCases()) {
    SCOPED_TRACE(std::string(c.label) + ": " + c.bytes.substr(0, 80));
    fs::remove_all(data);
    fs::create_directories(data);
    Write(data / c.file, c.bytes);
    const AppRun run = Play(c.expect);
    EXPECT_EQ(run.status, 0) << run.err;
    if (*c.warning) {
      EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
    }
    EXPECT_EQ(fs::exists(data / (std::string(c.file) + ".corrupt")), c.keptAside);
    if (c.keptAside) {
      EXPECT_EQ(testing_support::ReadFile(data / (std::string(c.file) + ".corrupt")), c.bytes);
    }
  }
}

// The counters the game only raises stop at the top instead of wrapping.
TEST_F(BadInputTest, TheChapterCounterStopsAtTheTop) {
  Write(data / "preferences.json", Prefs("CurrentChapterFake", INT_MAX - 1) + "\n");
  const AppRun run = Play(
      "win\nwait 1\nwin\nwait 1\nwin\nwait 1\nwin\nwait 3\n"
      "expect /progress/currentChapterIndexFake 2147483646\n");
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(BadInputTest, AFileThatCannotBeReadIsLeftAloneAndSaidOnce) {
  fs::create_directories(data / "preferences.json");
  const AppRun run = Play();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("preferences.json cannot be read"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("this run saves nothing to it"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(data / "preferences.json"));
}

TEST_F(BadInputTest, LeftoversOfInterruptedSavesAreRemovedAtStart) {
  Write(data / ".preferences.json.Ab12Cd", "{\"CurrentLevel\": 1}");
  Write(data / ".savedata.json.zz99ZZ", "{");
  Write(data / "keep.me", "x");
  const AppRun run = Play();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(data / ".preferences.json.Ab12Cd"));
  EXPECT_FALSE(fs::exists(data / ".savedata.json.zz99ZZ"));
  EXPECT_TRUE(fs::exists(data / "keep.me"));
}

TEST_F(BadInputTest, AnUnwritableDataDirectoryIsSaidOnceAndPlayGoesOn) {
  Write(work / "blocker", "a file where the data directory should be");
  for (const fs::path& place : {fs::path("/dev/null"), work / "blocker"}) {
    SCOPED_TRACE(place.string());
    const AppRun run = RunApp({"--headless", "--data-dir", place.string(), "--seed", "1", "--script",
                               Script(std::string(kPlayScript) + "win\nwait 1.5\n").string()},
                              work);
    EXPECT_EQ(run.status, 0) << run.err;
    size_t said = 0;
    for (size_t at = run.err.find("progress will not be saved"); at != std::string::npos;
         at = run.err.find("progress will not be saved", at + 1))
      ++said;
    EXPECT_EQ(said, 1u) << run.err;
    EXPECT_EQ(run.err.find("cannot write"), std::string::npos) << run.err;
  }
}

struct FlagCase {
  std::vector<std::string> args;
  const char* error;
};

// Bad command lines and scripts: one `error: ` line and exit status 2, before anything is saved.
TEST_F(BadInputTest, BadFlagsAndScriptsAreRefusedClearly) {
  const std::string dir = data.string();
  const std::string deep = "expect /progress/maxKeys " + Nested(100000) + "\n";
  const FlagCase cases[] = {
      {{"--headless", "--data-dir", dir, "--script", work.string()}, "cannot read script"},
      {{"--headless", "--data-dir", dir, "--script", "/dev/zero"}, "is larger than 1048576 bytes"},
      {{"--headless", "--data-dir", dir, "--script", (work / "absent").string()}, "cannot read script"},
      {{"--headless", "--data-dir", dir, "--frames", "99999999999"}, "--frames needs an integer from 0 to"},
      {{"--headless", "--data-dir", dir, "--frames", "4294967297"}, "--frames needs an integer from 0 to"},
      {{"--headless", "--data-dir", dir, "--frames", "-1"}, "--frames needs an integer from 0 to"},
      {{"--headless", "--data-dir", "", "--frames", "1"}, "--data-dir needs a directory"},
      {{"--bench", "--headless", "--data-dir", dir, "--frames", "-5"}, "--frames needs an integer from 0 to"},
      {{"--bench", "--headless", "--data-dir", dir, "--frames", "many"}, "--frames needs an integer from 0 to"},
      {{"--bench", "--data-dir", dir, "--screenshot", (work / "a.png").string()}, "--bench and --screenshot"},
      {{"--headless", "--data-dir", dir, "--script", Script(deep).string()}, "nests deeper than 64 levels"},
      {{"--headless", "--data-dir", dir, "--script", Script("during 1 jump\n", "during-unknown").string()}, "during: unknown verb 'jump'"},
      {{"--headless", "--data-dir", dir, "--script", Script("during 1 during 1 dump\n", "during-nested").string()},
       "during: unknown verb 'during'"},
      {{"--headless", "--data-dir", dir, "--script", Script("during -1 dump\n", "during-negative").string()}, "during needs seconds"},
      {{"--headless", "--data-dir", dir, "--script", Script("expect-between /frame 1\n", "between-short").string()},
       "expect-between needs a JSON pointer and two numbers"},
      {{"--headless", "--data-dir", dir, "--script", Script("expect-between /frame 1 nan\n", "between-nan").string()},
       "expect-between needs a JSON pointer and two numbers"},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.args.back());
    const AppRun run = RunApp(c.args, work);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(std::string("error: ")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}

// Without --data-dir a headless run never touches the player's saves.
TEST_F(BadInputTest, AHeadlessRunWithoutADataDirectoryUsesATemporaryOne) {
  const fs::path home = work / "home";
  const AppRun run = RunApp({"--headless", "--seed", "1", "--script", Script(std::string(kPlayScript) + "win\nwait 1.5\n").string()},
                            work, "XDG_DATA_HOME=" + home.string() + " HOME=" + home.string());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("No --data-dir given"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(home));
}

}  // namespace

namespace {

// Without a display the window cannot open: an `error: ` line with the way out, and a failure
// status, so that scripts/play reports it as one.
TEST_F(BadInputTest, NoDisplayIsAnErrorWithAHint) {
  const AppRun run = RunApp({"--data-dir", data.string()}, work, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("xvfb-run"), std::string::npos) << run.err;
}

}  // namespace

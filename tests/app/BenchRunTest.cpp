// `tilerescue --bench` times the real game and says so in one JSON line; the figures themselves
// belong to the README, not to a test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/AppFixture.h"
#include "support/AppRun.h"

namespace fs = std::filesystem;

namespace {

class BenchRunTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // Makes three taps in all, one at 5 1 and two from the repeat, which the test's tap checks
    // count on. Report reads the script back as work/script, so no other file name may be passed
    // here.
    Script("frames 2\n"
           "press Canvas/ChapterCard/Card/Panel/PlayButton\n"
           "wait 1.5\n"
           "tap 5 1\n"
           "wait 0.2\n"
           "repeat 2 tap 2 4\n");
  }
  // The last line of standard output, read as JSON.
  nlohmann::json Report(const std::vector<std::string>& extra) const {
    std::vector<std::string> args = {"--bench", "--seed", "1", "--script", (work / "script").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const testing_support::AppRun run = testing_support::RunApp(args, work);
    // EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value.
    EXPECT_EQ(run.status, 0) << run.err;
    std::string out = run.out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // The trailing newlines are gone by now, or rfind would find the last of them and leave
    // nothing to parse. With a single line rfind gives npos, and npos + 1 wraps to 0, so the whole
    // text is taken. Bad JSON gives a discarded value instead of throwing, which the caller's
    // is_object check catches.
    return nlohmann::json::parse(out.substr(out.rfind('\n') + 1), nullptr, false);
  }
};

TEST_F(BenchRunTest, ReportsTheFramesAndEveryTapOfTheRealLevel) {
  struct Case {
    std::vector<std::string> extra;
    bool renders;
  };
  // The frame count must stay last in each list: the test reads it with extra.back().
  const Case cases[] = {{{"--headless", "--frames", "30"}, false}, {{"--frames", "3"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra.back());
    const nlohmann::json report = Report(c.extra);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["frames"], std::stoi(c.extra.back()));
    // Order between figures holds on a machine of any speed, so no time limit is needed.
    for (const char* part : {"ms_per_frame", "logic_ms", "render_ms"})
      EXPECT_LE(report[part]["min"].get<double>(), report[part]["median"].get<double>()) << part;
    EXPECT_EQ(report["rendering"].is_string(), c.renders);
    EXPECT_EQ(report["draw_calls"].get<int>() > 0, c.renders);
    EXPECT_EQ(report["triangles"].get<int>() > 0, c.renders);
    EXPECT_GT(report["peak_rss_mb"].get<double>(), 0.0);
    EXPECT_TRUE(report.contains("allocations_per_frame"));
    ASSERT_EQ(report["taps"].size(), 3u);
    EXPECT_EQ(report["taps"][0]["tap"], "5 1");
    EXPECT_EQ(report["taps"][2]["tap"], "2 4");
  }
}

}  // namespace

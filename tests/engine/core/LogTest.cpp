#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::Format;
using engine::FormatPositional;

TEST(LogTest, PositionalArgumentsByIndex) {
  struct Case {
    const char* format;
    std::vector<std::string> args;
    const char* expected;
  };
  const Case cases[] = {
      {"Loaded Chapter: {0}, Level: {1}", {"2", "5"}, "Loaded Chapter: 2, Level: 5"},
      {"{1} before {0}", {"a", "b"}, "b before a"},
      {"{0}{0}-{0}", {"x"}, "xx-x"},
      {"{0} {1} {2}", {"a"}, "a {1} {2}"},                  // no such argument: left as written
      {"{} {x} {-1} {+0} { 0} {0", {"a"}, "{} {x} {-1} {+0} { 0} {0"},
      {"{0} {1}", {"{1}", "b"}, "{1} b"},                   // arguments are not expanded again
      {"{{0}}", {"a"}, "{a}"},
      {"", {"a"}, ""},
      {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
      {"{99999999999999999999999}", {"a"}, "{99999999999999999999999}"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPositional(c.format, c.args), c.expected) << c.format;
}

TEST(LogTest, ValuesPrintTheWayTheGameExpects) {
  EXPECT_EQ(Format("{0} {1}", true, false), "True False");
  EXPECT_EQ(Format("{0} {1} {2} {3}", 0.5f, 1.0f, 0.1f, 2.0), "0.5 1 0.1 2");
  EXPECT_EQ(Format("{0} {1} {2} {3} {4}", std::nanf(""), -HUGE_VALF, HUGE_VAL, -0.f, 100000.f),
            "NaN -Infinity Infinity -0 1e+05");
  EXPECT_EQ(Format("{0} {1} {2} {3}", 42, -7, 3000000000LL, 0u), "42 -7 3000000000 0");
  EXPECT_EQ(Format("{1}/{0}", std::string("a"), "b"), "b/a");
}

TEST(LogTest, CaptureSeesEveryLevelAndNests) {
  {
    engine::LogCapture log;
    engine::Log::Info("Loaded Chapter: {0}, Level: {1}", 1, 2);
    engine::Log::Warning("w {0}", true);
    engine::Log::Error("e");
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0].text, "Loaded Chapter: 1, Level: 2");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "w True"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "w True"));
    EXPECT_EQ(log.lines[2].level, engine::LogLevel::Error);
    {
      engine::LogCapture inner;
      engine::Log::Info("both");
      EXPECT_EQ(inner.lines.size(), 1u);
    }
    engine::Log::Info("after inner");
    EXPECT_EQ(log.Count("both"), 1);
    EXPECT_EQ(log.lines.size(), 5u);
  }
}

// Lines are composed in buffers kept from line to line; a sink that logs in turn, however deep,
// leaves the line it was given whole.
TEST(LogTest, ASinkThatLogsInTurnLeavesItsLineWhole) {
  engine::LogCapture log;
  std::vector<std::string> seen;
  const int sink = engine::Log::AddSink([&seen](engine::LogLevel, const std::string& text) {
    if (text.size() < 12) engine::Log::Info("{0}+", text);  // six levels deep, past the kept buffers
    seen.push_back(text);
  });
  engine::Log::Info("{0}", "line");
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(seen, (std::vector<std::string>{"line++++++++", "line+++++++", "line++++++", "line+++++", "line++++",
                                            "line+++", "line++", "line+", "line"}));
  ASSERT_EQ(log.lines.size(), 9u);
  EXPECT_EQ(log.lines[8].text, "line++++++++");
  EXPECT_EQ(log.lines[0].text, "line");
}

// Standard error sent to a file while it lives; Text() is what has reached it so far.
class StderrToFile {
 public:
  StderrToFile() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    dup2(fileno(file_), STDERR_FILENO);
  }
  ~StderrToFile() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::fclose(file_);
  }
  std::string Text() const {
    std::string text;
    char buffer[256];
    for (off_t at = 0;;) {
      const ssize_t n = pread(fileno(file_), buffer, sizeof(buffer), at);
      if (n <= 0) return text;
      text.append(buffer, static_cast<size_t>(n));
      at += n;
    }
  }

 private:
  std::FILE* file_;
  int saved_;
};

// A frame's lines reach standard error together at the end of the outermost batch, in their
// order; an error goes out at once with what came before it; captures see each line at once.
TEST(LogTest, ABatchWritesItsLinesAtItsEndAndAnErrorAtOnce) {
  engine::LogCapture log(/*echo=*/true);
  StderrToFile err;
  {
    engine::Log::Batch frame;
    engine::Log::Info("one {0}", 1);
    {
      engine::Log::Batch nested;
      engine::Log::Warning("two");
    }
    EXPECT_EQ(err.Text(), "");
    EXPECT_EQ(log.lines.size(), 2u);
    engine::Log::Error("three");
    EXPECT_EQ(err.Text(), "info: one 1\nwarning: two\nerror: three\n");
    engine::Log::Info("four");
    EXPECT_EQ(err.Text(), "info: one 1\nwarning: two\nerror: three\n");
  }
  EXPECT_EQ(err.Text(), "info: one 1\nwarning: two\nerror: three\ninfo: four\n");
  engine::Log::Info("five");  // outside a batch: at once
  EXPECT_EQ(err.Text(), "info: one 1\nwarning: two\nerror: three\ninfo: four\ninfo: five\n");
  EXPECT_EQ(log.lines.size(), 5u);
  const size_t before = err.Text().size();
  {
    engine::Log::Batch frame;
    engine::Log::Info("{0}", std::string(70000, 'x'));  // more than a frame keeps back
    EXPECT_EQ(err.Text().size(), before + 70007);
  }
}

volatile bool gDeepEnough = false;  // never set: the recursion cannot be proven endless

// A frame a kilobyte deep each time, until the stack runs out.
int Recurse(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (gDeepEnough) return depth;
  return Recurse(depth + 1) + frame[0];
}

void OverflowTheStack() {
  // However large the stack may grow here, it runs out within a few megabytes.
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur > (8u << 20)) {
    limit.rlim_cur = 8u << 20;
    setrlimit(RLIMIT_STACK, &limit);
  }
  Recurse(0);
}

// An abort or a stack overflow in the middle of a frame loses none of the lines the frame kept;
// the overflow's handler runs on a stack of its own.
TEST(LogTest, ACrashMidBatchWritesTheKeptLines) {
  struct Case {
    const char* crash;
    void (*run)();
  };
  const Case cases[] = {{"abort", [] { std::abort(); }}, {"stack overflow", OverflowTheStack}};
  for (const Case& c : cases)
    EXPECT_DEATH(
        {
          engine::Log::Batch frame;
          engine::Log::Info("kept until the end");
          c.run();
        },
        "info: kept until the end")
        << c.crash;
}

}  // namespace

#pragma once
#include <charconv>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/NumberText.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Formats a value the way the game's messages expect: booleans as "True" / "False", floats in
// their shortest round-trip form ("0.5", "1").
std::string ToLogString(bool v);
std::string ToLogString(float v);
std::string ToLogString(double v);
std::string ToLogString(const char* v);
std::string ToLogString(std::string_view v);
std::string ToLogString(const std::string& v);
template <class T>
  requires std::is_integral_v<T>
std::string ToLogString(T v) {
  return std::to_string(v);
}
template <class T>
  requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<T, std::string_view> &&
           requires(std::ostream& o, const T& t) { o << t; })
std::string ToLogString(const T& v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// One argument's text as ToLogString writes it, made without allocating for the usual kinds:
// numbers are written into the argument itself, strings are read where they are. Lives only as
// long as the value it was made from.
class LogArg {
 public:
  LogArg() = default;
  LogArg(bool v) : text_(v ? "True" : "False") {}
  LogArg(float v);
  LogArg(double v);
  LogArg(const char* v) : text_(v ? v : "") {}
  LogArg(std::string_view v) : text_(v) {}
  LogArg(const std::string& v) : text_(v) {}
  template <class T>
    requires std::is_integral_v<T>
  LogArg(T v) : text_(digits_, static_cast<size_t>(std::to_chars(digits_, digits_ + sizeof digits_, v).ptr - digits_)) {}
  template <class T>
    requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<T, std::string_view> &&
             requires(std::ostream& o, const T& t) { o << t; })
  LogArg(const T& v) : owned_(ToLogString(v)), text_(owned_) {}
  LogArg(const LogArg&) = delete;
  LogArg& operator=(const LogArg&) = delete;

  std::string_view Text() const { return text_; }

 private:
  char digits_[NumberText::kMaxShortest];
  std::string owned_;
  std::string_view text_;
};

// Composes "Loaded Chapter: {0}, Level: {1}" from positional arguments. An index with no argument
// is left as written.
std::string FormatPositional(std::string_view format, const std::vector<std::string>& args);
// The same, appended to `out`, from `count` arguments.
void AppendPositional(std::string& out, std::string_view format, const LogArg* args, size_t count);

template <class... A>
std::string Format(std::string_view format, const A&... args) {
  const LogArg texts[] = {LogArg(args)..., LogArg()};  // never a zero-length array
  std::string out;
  AppendPositional(out, format, texts, sizeof...(A));
  return out;
}

// The game's log: one line per message on standard error ("info: ", "warning: ", "error: "),
// and to any capture that a test installs.
class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Write(LogLevel level, const std::string& message);

  // While one lives (a frame), lines for standard error are kept and go out together in one write
  // when the outermost ends, so that a frame that logs costs one system call. An error line goes
  // out at once with what was kept before it; so does what is kept when the process ends, aborts
  // or crashes. Captures see every line at once either way.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
  // Writes what is kept now (a signal's end, a process that ends mid-frame).
  static void FlushKept();

  template <class... A>
  static void Info(std::string_view format, const A&... args) {
    Compose(LogLevel::Info, format, args...);
  }
  template <class... A>
  static void Warning(std::string_view format, const A&... args) {
    Compose(LogLevel::Warning, format, args...);
  }
  template <class... A>
  static void Error(std::string_view format, const A&... args) {
    Compose(LogLevel::Error, format, args...);
  }

  // Silences standard error (tests) while captures still receive every line.
  static void SetEcho(bool echo);
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

 private:
  // The message is composed in a buffer kept from line to line, so that a routine log line
  // allocates nothing once the buffer is large enough.
  template <class... A>
  static void Compose(LogLevel level, std::string_view format, const A&... args) {
    const LogArg texts[] = {LogArg(args)..., LogArg()};
    WritePositional(level, format, texts, sizeof...(A));
  }
  static void WritePositional(LogLevel level, std::string_view format, const LogArg* args, size_t count);
};

// Collects every log line while it lives; tests read `lines`.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(std::string_view text) const;
  std::vector<Line> lines;

 private:
  int id_;
  bool previousEcho_;
};

const char* LogLevelPrefix(LogLevel level);

}  // namespace engine

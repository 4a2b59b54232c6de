#include "engine/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#if !defined(__EMSCRIPTEN__)
#include <unistd.h>

#include <csignal>
#endif

#include "engine/core/NumberText.h"

namespace engine {

std::string ToLogString(bool v) { return v ? "True" : "False"; }

namespace {
template <class T>
std::string_view RealText(T v, char (&digits)[NumberText::kMaxShortest]) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return {digits, NumberText::WriteShortest(v, digits)};
}
}  // namespace

LogArg::LogArg(float v) : text_(RealText(v, digits_)) {}
LogArg::LogArg(double v) : text_(RealText(v, digits_)) {}

std::string ToLogString(float v) { return std::string(LogArg(v).Text()); }
std::string ToLogString(double v) { return std::string(LogArg(v).Text()); }

std::string ToLogString(const char* v) { return v ? v : ""; }
std::string ToLogString(std::string_view v) { return std::string(v); }
std::string ToLogString(const std::string& v) { return v; }

namespace {
std::string_view TextOf(const LogArg& a) { return a.Text(); }
std::string_view TextOf(const std::string& a) { return a; }

template <class Arg>
void AppendArguments(std::string& out, std::string_view format, const Arg* args, size_t count) {
  out.reserve(out.size() + format.size() + 16);
  // The text between placeholders goes in whole runs; a brace that opens no argument stays as it is.
  size_t i = 0;
  while (i < format.size()) {
    const size_t open = format.find('{', i);
    if (open == std::string_view::npos) {
      out.append(format.data() + i, format.size() - i);
      break;
    }
    out.append(format.data() + i, open - i);
    // "{0}" to "{9}", nearly every placeholder, read at sight.
    if (open + 2 < format.size() && format[open + 2] == '}' && format[open + 1] >= '0' && format[open + 1] <= '9') {
      const size_t index = static_cast<size_t>(format[open + 1] - '0');
      if (index < count) {
        out += TextOf(args[index]);
        i = open + 3;
        continue;
      }
    }
    const size_t close = format.find('}', open);
    if (close != std::string_view::npos && close > open + 1) {
      std::string_view inner = format.substr(open + 1, close - open - 1);
      size_t index = 0;
      auto r = std::from_chars(inner.data(), inner.data() + inner.size(), index);
      if (r.ec == std::errc() && r.ptr == inner.data() + inner.size() && index < count) {
        out += TextOf(args[index]);
        i = close + 1;
        continue;
      }
    }
    out += '{';
    i = open + 1;
  }
}
}  // namespace

std::string FormatPositional(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  AppendArguments(out, format, args.data(), args.size());
  return out;
}

void AppendPositional(std::string& out, std::string_view format, const LogArg* args, size_t count) {
  AppendArguments(out, format, args, count);
}

namespace {
struct LogState {
  bool echo = true;
  int nextId = 1;
  std::map<int, Log::Sink> sinks;
};
LogState& State() {
  static LogState s;
  return s;
}

// Lines for standard error kept by open batches. Never freed, so that a line logged while the
// process ends, or a crash's handler, still finds it. Other threads (the save writer) log too.
struct Kept {
  std::mutex mutex;
  std::string text;
  int batches = 0;
};
Kept& KeptLines() {
  static Kept* kept = new Kept;
  return *kept;
}

// One write of the whole text: stderr is unbuffered, so this is one system call.
void WriteOut(std::string& text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
  text.clear();
}

#if !defined(__EMSCRIPTEN__)
constexpr int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction gPrevious[std::size(kFatalSignals)];
volatile sig_atomic_t gKeptWritten = 0;  // by a crash's handler: the exit after it writes them not again

// A crash writes what is kept (write is safe in a handler; the text may be cut short if the crash
// came while a line was being added), then hands the signal to whoever had it before.
void OnFatalSignal(int sig, siginfo_t* info, void*) {
  const std::string& text = KeptLines().text;
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  gKeptWritten = 1;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == sig) sigaction(sig, &gPrevious[i], nullptr);
  // A fault comes again when the handler returns; a signal sent by someone is sent again.
  if (info && info->si_code <= 0) raise(sig);
}

// A stack overflow faults with no stack left to run the handler on: the thread that opens the
// first batch (the one running frames) gets a stack of its own for it, unless it has one set
// already (a sanitizer's). Never freed, as a handler may run at any time.
void GiveThisThreadASignalStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
  const size_t size = std::max<size_t>(64 * 1024, SIGSTKSZ);
  stack_t own{};
  own.ss_sp = new char[size];
  own.ss_size = size;
  sigaltstack(&own, nullptr);
}
#endif

// Once, at the first batch: the ways out that would otherwise lose the kept lines.
void GuardTheEnd() {
  static bool guarded = false;
  if (guarded) return;
  guarded = true;
  std::atexit(Log::FlushKept);
#if !defined(__EMSCRIPTEN__)
  GiveThisThreadASignalStack();
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;  // on the thread's signal stack where it has one
    sigemptyset(&action.sa_mask);
    sigaction(kFatalSignals[i], &action, &gPrevious[i]);
  }
#endif
}
}  // namespace

const char* LogLevelPrefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info: ";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

void Log::Write(LogLevel level, const std::string& message) {
  auto& s = State();
  if (s.echo) {
    Kept& kept = KeptLines();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    kept.text += LogLevelPrefix(level);
    kept.text += message;
    kept.text += '\n';
    // A frame that logs on and on (a fault each step) keeps no more than this before writing.
    constexpr size_t kKeepAtMost = 64 * 1024;
    if (kept.batches == 0 || level == LogLevel::Error || kept.text.size() >= kKeepAtMost) WriteOut(kept.text);
  }
  if (s.sinks.empty()) return;
  // A sink may add or remove sinks; walk a copy of the ids (on the stack for the usual few).
  constexpr size_t kFew = 8;
  int few[kFew];
  std::vector<int> many;
  const size_t count = s.sinks.size();
  int* ids = few;
  if (count > kFew) {
    many.resize(count);
    ids = many.data();
  }
  size_t n = 0;
  for (auto& [id, _] : s.sinks) ids[n++] = id;
  for (size_t i = 0; i < n; ++i) {
    auto it = s.sinks.find(ids[i]);
    if (it != s.sinks.end()) it->second(level, message);
  }
}

void Log::WritePositional(LogLevel level, std::string_view format, const LogArg* args, size_t count) {
  // A sink may log in turn: each depth has its own buffer, and deeper ones a fresh string. Never
  // freed, so that a line logged while the process ends still has its buffer.
  constexpr size_t kDepths = 4;
  static std::string* buffers = new std::string[kDepths];
  static size_t depth = 0;
  struct Deeper {
    Deeper() { ++depth; }
    ~Deeper() { --depth; }
  };
  std::string fresh;
  std::string& out = depth < kDepths ? buffers[depth] : fresh;
  const Deeper deeper;
  out.clear();
  AppendPositional(out, format, args, count);
  Write(level, out);
}

Log::Batch::Batch() {
  Kept& kept = KeptLines();
  const std::lock_guard<std::mutex> lock(kept.mutex);
  if (kept.batches++ == 0) GuardTheEnd();
}

Log::Batch::~Batch() {
  Kept& kept = KeptLines();
  const std::lock_guard<std::mutex> lock(kept.mutex);
  if (--kept.batches == 0) WriteOut(kept.text);
}

void Log::FlushKept() {
#if !defined(__EMSCRIPTEN__)
  if (gKeptWritten) return;
#endif
  Kept& kept = KeptLines();
  const std::lock_guard<std::mutex> lock(kept.mutex);
  WriteOut(kept.text);
}

void Log::SetEcho(bool echo) { State().echo = echo; }

int Log::AddSink(Sink sink) {
  auto& s = State();
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }

LogCapture::LogCapture(bool echo) : previousEcho_(State().echo) {
  Log::SetEcho(echo);
  id_ = Log::AddSink([this](LogLevel level, const std::string& text) { lines.push_back({level, text}); });
}

LogCapture::~LogCapture() {
  Log::RemoveSink(id_);
  Log::SetEcho(previousEcho_);
}

bool LogCapture::Contains(std::string_view text) const {
  for (auto& l : lines)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (auto& l : lines)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (auto& l : lines)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace engine

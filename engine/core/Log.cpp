#include "engine/core/Log.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "engine/core/NumberText.h"

namespace engine {

std::string ToLogString(bool v) { return v ? "True" : "False"; }

std::string ToLogString(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return NumberText::Shortest(v);
}

std::string ToLogString(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return NumberText::Shortest(v);
}

std::string ToLogString(const char* v) { return v ? v : ""; }
std::string ToLogString(std::string_view v) { return std::string(v); }
std::string ToLogString(const std::string& v) { return v; }

std::string FormatPositional(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  AppendPositional(out, format, args.data(), args.size());
  return out;
}

void AppendPositional(std::string& out, std::string_view format, const std::string* args, size_t count) {
  out.reserve(out.size() + format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '{') {
      size_t close = format.find('}', i);
      if (close != std::string_view::npos && close > i + 1) {
        std::string_view inner = format.substr(i + 1, close - i - 1);
        size_t index = 0;
        auto r = std::from_chars(inner.data(), inner.data() + inner.size(), index);
        if (r.ec == std::errc() && r.ptr == inner.data() + inner.size() && index < count) {
          out += args[index];
          i = close;
          continue;
        }
      }
    }
    out += c;
  }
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
    // One write of the whole line: stderr is unbuffered, and a format string would be parsed for
    // every line.
    const char* prefix = LogLevelPrefix(level);
    const size_t prefixSize = std::strlen(prefix);
    char line[512];
    const size_t size = prefixSize + message.size() + 1;
    if (size <= sizeof(line)) {
      std::memcpy(line, prefix, prefixSize);
      std::memcpy(line + prefixSize, message.data(), message.size());
      line[size - 1] = '\n';
      std::fwrite(line, 1, size, stderr);
    } else {
      std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
    }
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

void Log::WritePositional(LogLevel level, std::string_view format, const std::string* args, size_t count) {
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

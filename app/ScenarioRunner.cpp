/*
 * Runs a text script against a scene: each line is split into tokens, the first token picks a verb
 * from a map, and the verb gets the rest as arguments. Two kinds of trouble are kept apart. A verb
 * returns a non-empty text when the line itself cannot be carried out, which ends the run with 2,
 * while a failed expectation only raises the shared failure count, so later lines still run and
 * the result is 1 at the end. Time moves only through the frame callback, and expectations read
 * either a fresh state dump or the captured log. Diagnostics go to standard error, which leaves
 * the output stream to the dumps.
 */
#include "app/ScenarioRunner.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "app/EditorCommands.h"
#include "app/StateDump.h"
#include "engine/core/BoundedJson.h"
#include "engine/core/Dispatch.h"
#include "engine/core/FileBytes.h"
#include "engine/core/NumberText.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace app {

namespace {
// Succeeds only if the whole text is one number that fits: "12x", " 12", "+12" and an empty text
// all fail.
bool ToInt(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// The finite check matters to callers, because NaN would slip through range tests such as s < 0 ||
// s > 100000, both of which are false for it.
bool ToDouble(const std::string& s, double& out) { return engine::NumberText::Parse(s, out) && std::isfinite(out); }

// The tolerance applies to each number at whatever depth it sits, and integers and floats compare
// by value, so [1, 2.00005] matches [1.0, 2].
bool JsonNear(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= 1e-4;
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!JsonNear(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object() && b.is_object()) {
    // With equal sizes, finding each key of a in b is enough to prove that the key sets are the
    // same.
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !JsonNear(it.value(), b.at(it.key()))) return false;
    return true;
  }
  return a == b;
}
}  // namespace

// Log capture starts here, so the log verbs also see lines written before the script begins. The
// built-in verbs hold this pointer, so the runner must stay at its address for as long as they can
// be called.
ScenarioRunner::ScenarioRunner(engine::Scene& scene, float step, std::function<void()> runFrame, std::ostream& out)
    : scene_(scene), step_(step), runFrame_(std::move(runFrame)), out_(out),
      log_(std::make_unique<engine::LogCapture>(true)) {
  AddVerb("frames", [this](const std::vector<std::string>& a) -> std::string {
    long long n = 0;
    if (a.size() != 1 || !ToInt(a[0], n) || n < 0 || n > 10000000) return "frames needs a count";
    Frames(static_cast<int>(n));
    return "";
  });
  AddVerb("wait", [this](const std::vector<std::string>& a) -> std::string {
    double s = 0;
    if (a.size() != 1 || !ToDouble(a[0], s) || s < 0 || s > 100000) return "wait needs seconds";
    RunFor(s);
    return "";
  });
  AddVerb("dump", [this](const std::vector<std::string>& a) -> std::string {
    if (!a.empty()) return "dump takes no arguments";
    out_ << StateDump::Capture(scene_).dump() << "\n";
    out_.flush();
    return "";
  });
  AddVerb("command", [this](const std::vector<std::string>& a) -> std::string {
    if (a.size() != 1) return "command needs one quoted label";
    if (!RunEditorCommand(scene_, a[0])) return "no component offers the command \"" + a[0] + "\"";
    return "";
  });
  // Only an error text ends the loop early. A failed expectation does not, so repeating a failing
  // one 3 times adds 3 failures.
  AddVerb("repeat", [this](const std::vector<std::string>& a) -> std::string {
    long long n = 0;
    if (a.size() < 2 || !ToInt(a[0], n) || n < 0 || n > 100000) return "repeat needs a count and a verb";
    std::vector<std::string> args;
    const Verb* verb = LoopBody(a, "repeat", args);
    if (!verb) return "repeat: unknown verb '" + a[1] + "'";
    for (long long i = 0; i < n; ++i)
      if (std::string r = (*verb)(args); !r.empty()) return r;
    return "";
  });
  AddVerb("during", [this](const std::vector<std::string>& a) -> std::string {
    double s = 0;
    if (a.size() < 2 || !ToDouble(a[0], s) || s < 0 || s > 100000) return "during needs seconds and a verb";
    std::vector<std::string> args;
    const Verb* verb = LoopBody(a, "during", args);
    if (!verb) return "during: unknown verb '" + a[1] + "'";
    // Compared against the count at the start, so that failures from earlier lines do not stop
    // this loop after its first frame.
    const int failuresBefore = failures_;
    std::string error;
    RunFor(s, [&] {
      if (error = (*verb)(args); !error.empty()) return false;
      if (failures_ > failuresBefore) {
        std::cerr << "  (at " << engine::Time::timeAsDouble << " s)\n";
        return false;
      }
      return true;
    });
    // Still empty when a failed expectation stopped the loop, so the script goes on with its next
    // line.
    return error;
  });
  AddVerb("expect", [this](const std::vector<std::string>& a) { return Expect(a); });
  AddVerb("expect-between", [this](const std::vector<std::string>& a) { return ExpectBetween(a); });
  auto logCheck = [this](bool want) {
    return [this, want](const std::vector<std::string>& a) -> std::string {
      if (a.size() != 1) return "needs one quoted text";
      if (log_->Contains(a[0]) != want) {
        ++failures_;
        std::cerr << "expectation failed: the log " << (want ? "has no" : "has a") << " line with \"" << a[0]
                  << "\"\n";
      }
      return "";
    };
  };
  AddVerb("expect-no-errors", [this](const std::vector<std::string>& a) -> std::string {
    if (!a.empty()) return "expect-no-errors takes no arguments";
    for (auto& l : log_->lines)
      if (l.level == engine::LogLevel::Error) {
        ++failures_;
        std::cerr << "expectation failed: an error was logged: " << l.text << "\n";
        // One failure per check, however many errors the log holds.
        break;
      }
    return "";
  });
  AddVerb("expect-log", logCheck(true));
  AddVerb("expect-no-log", logCheck(false));
  AddVerb("expect-log-count", [this](const std::vector<std::string>& a) -> std::string {
    long long want = 0;
    if (a.size() != 2 || !ToInt(a[0], want) || want < 0 || want > std::numeric_limits<int>::max())
      return "expect-log-count needs a count and one quoted text";
    if (const int got = log_->Count(a[1]); got != want) {
      ++failures_;
      std::cerr << "expectation failed: " << got << " log lines with \"" << a[1] << "\", not " << want << "\n";
    }
    return "";
  });
}

// A name already in the map gets the new verb in place of the old one.
void ScenarioRunner::AddVerb(const std::string& name, Verb verb) { verbs_[name] = std::move(verb); }

// Hands out a copy, so a wrapper stored under the same name calls the old verb and not itself.
ScenarioRunner::Verb ScenarioRunner::VerbNamed(const std::string& name) const {
  auto it = verbs_.find(name);
  return it == verbs_.end() ? Verb() : it->second;
}

void ScenarioRunner::Frames(int n) {
  for (int i = 0; i < n; ++i) runFrame_();
}

// Relies on runFrame_ to advance the game clock, since nothing else ends the loop without
// afterFrame. Zero seconds runs no frame, as the end then lies just before the present time.
void ScenarioRunner::RunFor(double seconds, const std::function<bool()>& afterFrame) {
  // A hair short, so that a whole number of steps lands on the time asked for despite rounding.
  const double until = engine::Time::timeAsDouble + seconds - 1e-6;
  while (engine::Time::timeAsDouble < until) {
    Frames(1);
    if (afterFrame && !afterFrame()) return;
  }
}

const ScenarioRunner::Verb* ScenarioRunner::LoopBody(const std::vector<std::string>& a, const std::string& loop,
                                                     std::vector<std::string>& args) const {
  auto it = verbs_.find(a[1]);
  // Bars a loop from running itself and during from running repeat, while repeat may run during.
  // Nesting therefore stops at two loops. The caller must have checked that a[1] exists.
  if (it == verbs_.end() || a[1] == loop || a[1] == "repeat") return nullptr;
  args.assign(a.begin() + 2, a.end());
  return &it->second;
}

std::string ScenarioRunner::Expect(const std::vector<std::string>& a) {
  if (a.size() < 2) return "expect needs a JSON pointer and a JSON value";
  nlohmann::json want;
  // The value is the raw rest of the line after the pointer, so that JSON strings keep their quotes.
  std::string text = currentLine_;
  // Searching the whole line for the pointer also works inside a loop: "during 2 expect /a/b 5 #
  // note" leaves " 5 # note", and the cut below makes it " 5". If the pointer does not appear
  // verbatim, the second token serves as the value.
  size_t at = text.find(a[0]);
  text = at == std::string::npos ? a[1] : text.substr(at + a[0].size());
  if (size_t hash = text.find(" #"); hash != std::string::npos) text.resize(hash);
  try {
    want = engine::ParseBoundedJson(text);
  } catch (const engine::JsonTooDeep& e) {
    return std::string("expect: the value ") + e.what();
  } catch (const std::exception&) {
    return "expect: '" + text + "' is not JSON";
  }
  nlohmann::json got;
  // ValueAt has already counted and printed this failure, so it must not be reported again as a
  // script error.
  if (!ValueAt(a[0], got)) return "";
  if (!JsonNear(got, want)) {
    ++failures_;
    std::cerr << "expectation failed: " << a[0] << " is " << got.dump() << ", expected " << want.dump() << "\n";
  }
  return "";
}

// Captures the state anew on each call, so a check inside a loop sees the current frame. A
// malformed pointer throws just as a missing value does, and both count as failed expectations.
bool ScenarioRunner::ValueAt(const std::string& pointer, nlohmann::json& out) {
  const nlohmann::json dump = StateDump::Capture(scene_);
  try {
    out = dump.at(nlohmann::json::json_pointer(pointer));
    return true;
  } catch (const std::exception&) {
    ++failures_;
    std::cerr << "expectation failed: nothing at " << pointer << "\n";
    return false;
  }
}

std::string ScenarioRunner::ExpectBetween(const std::vector<std::string>& a) {
  double low = 0, high = 0;
  if (a.size() != 3 || !ToDouble(a[1], low) || !ToDouble(a[2], high))
    return "expect-between needs a JSON pointer and two numbers";
  nlohmann::json got;
  if (!ValueAt(a[0], got)) return "";
  // Wrapping a lone value in an array lets one loop serve both cases. The bounds are inclusive,
  // and an element that is not a number fails.
  const nlohmann::json values = got.is_array() ? got : nlohmann::json::array({got});
  for (const nlohmann::json& v : values)
    if (!v.is_number() || v.get<double>() < low || v.get<double>() > high) {
      ++failures_;
      std::cerr << "expectation failed: " << a[0] << " is " << got.dump() << ", not all from " << a[1] << " to " << a[2]
                << "\n";
      break;
    }
  return "";
}

// Quotes and '#' are special only at the start of a token, so a#b is one token, while "" gives an
// empty argument.
std::vector<std::string> ScenarioRunner::Tokenize(const std::string& line, std::string& error) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::string tok;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // Inside quotes a backslash keeps the next character as it is, so \" gives a quote and \n
        // gives the letter n.
        if (line[i] == '\\' && i + 1 < line.size()) {
          tok += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          tok += line[i++];
        }
      }
      if (!closed) {
        error = "unclosed quote";
        return {};
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') tok += line[i++];
    }
    out.push_back(std::move(tok));
  }
  return out;
}

int ScenarioRunner::RunFile(const std::string& path) {
  std::string text, error;
  if (!engine::ReadFileBytes(path, kMaxScriptBytes, text, error)) {
    std::cerr << "error: cannot read script " << path << ": " << error << "\n";
    return 2;
  }
  return RunText(text, path);
}

// Tests the total fault count and not a change in it, so a fault counted before the script started
// is reported after the first verb.
int ScenarioRunner::ContentFailure(const std::string& where) {
  if (engine::ContentFaultCount() == 0) return 0;
  std::cerr << "error: " << where << "the content leaves out something the game needs: "
            << engine::FirstContentFault() << "\n";
  return 2;
}

// The failure count is not reset here, so a second text run on the same runner also answers for
// the failures of the first.
int ScenarioRunner::RunText(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::string err;
    auto tokens = Tokenize(line, err);
    // Must come before the test for no tokens, because an unclosed quote also returns an empty
    // list and would pass for a blank line.
    if (!err.empty()) {
      std::cerr << "error: " << name << ":" << lineNo << ": " << err << "\n";
      return 2;
    }
    if (tokens.empty()) continue;
    auto it = verbs_.find(tokens[0]);
    if (it == verbs_.end()) {
      std::cerr << "error: " << name << ":" << lineNo << ": unknown verb '" << tokens[0] << "'\n";
      return 2;
    }
    std::vector<std::string> args(tokens.begin() + 1, tokens.end());
    // Set before the call because Expect reads its value from this raw line.
    currentLine_ = line;
    std::string result = it->second(args);
    if (!result.empty()) {
      std::cerr << "error: " << name << ":" << lineNo << ": " << result << "\n";
      return 2;
    }
    if (int status = ContentFailure(name + ":" + std::to_string(lineNo) + ": ")) return status;
  }
  if (failures_ > 0) {
    std::cerr << name << ": " << failures_ << " expectation(s) failed\n";
    return 1;
  }
  return 0;
}

}  // namespace app

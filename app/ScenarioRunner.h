#pragma once
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
class Scene;
}

namespace app {

// Runs a scenario script against a scene, one verb per line ('#' starts a comment; arguments are
// separated by spaces, "quoted" when they hold spaces):
//   frames N            run N frames
//   wait SECONDS        run frames until that much game time has passed
//   key NAME            press a key for one frame
//   command "Label"     run an editor command (a registered method of that name on any component)
//   dump                print the observable state as one JSON line on standard output
//   repeat N VERB ...   run a verb N times
//   during SECONDS VERB ...  run frames for that much game time, the verb after each frame (until
//                       its first failed expectation)
//   expect POINTER JSON the dump's value at the JSON pointer equals JSON (the raw rest of the line;
//                       numbers within 1e-4)
//   expect-between POINTER LOW HIGH  the number at the pointer, or every number of the array
//                       there (none: it holds), lies from LOW to HIGH
//   expect-log TEXT     some log line so far contains TEXT
//   expect-no-log TEXT  no log line so far contains TEXT
//   expect-log-count N TEXT  exactly N log lines so far contain TEXT
//   expect-no-errors    no error has been logged so far
// Other verbs (taps, UI presses) are added by the parts of the game that give them meaning.
class ScenarioRunner {
 public:
  // Returns an error text, empty on success.
  using Verb = std::function<std::string(const std::vector<std::string>& args)>;

  ScenarioRunner(engine::Scene& scene, float step, std::function<void()> runFrame, std::ostream& out);
  void AddVerb(const std::string& name, Verb verb);
  // The verb of that name (empty when there is none), so that a verb can be wrapped.
  Verb VerbNamed(const std::string& name) const;

  // A script is typed by hand; anything larger is not one.
  static constexpr std::uintmax_t kMaxScriptBytes = 1u << 20;

  // 0: ran and every expectation held; 1: an expectation failed; 2: the script or the content is
  // bad (the run stops at the first fault the content caused, see engine::EditorFault).
  int RunFile(const std::string& path);
  int RunText(const std::string& text, const std::string& name);
  // 2, with an error naming `where` and the fault, once the content caused a fault; else 0.
  static int ContentFailure(const std::string& where);

  static std::vector<std::string> Tokenize(const std::string& line, std::string& error);

  void Frames(int n);
  // Runs frames until `seconds` of game time have passed, as `wait` does; `afterFrame`, when given,
  // runs after each frame and stops the run by returning false.
  void RunFor(double seconds, const std::function<bool()>& afterFrame = {});
  engine::Scene& GetScene() { return scene_; }
  const engine::LogCapture& Log() const { return *log_; }

 private:
  std::string Expect(const std::vector<std::string>& args);
  std::string ExpectBetween(const std::vector<std::string>& args);
  // The dump's value at `pointer`; a failed expectation when there is none.
  bool ValueAt(const std::string& pointer, nlohmann::json& out);
  // The verb that the loop verb `loop` (repeat, during) runs, named by its second argument, with
  // the arguments after it in `args`; null when there is none or it is a loop the loop may not run.
  const Verb* LoopBody(const std::vector<std::string>& a, const std::string& loop,
                       std::vector<std::string>& args) const;
  engine::Scene& scene_;
  float step_;
  std::function<void()> runFrame_;
  std::ostream& out_;
  std::map<std::string, Verb> verbs_;
  std::unique_ptr<engine::LogCapture> log_;
  int failures_ = 0;
  std::string currentLine_;  // the line being run, for verbs that read it raw
};

}  // namespace app

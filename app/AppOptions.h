#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for.
struct AppOptions {
  // Frames a run may ask for: a day of play at 120 frames a second.
  static constexpr long long kMaxFrames = 10'368'000;

  bool headless = false;
  // Times the real game (see BenchRun); with --headless, without rendering.
  bool bench = false;
  std::string dataDir;
  std::optional<unsigned long long> seed;
  std::string script;
  std::string screenshot;
  int frames = -1;  // -1: the mode's own default
  std::string scene = "scenes/main.json";
  std::string contentDir;  // empty: the content the game was built with
  bool help = false;
  std::string error;  // non-empty: the command line could not be read
};

AppOptions ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app

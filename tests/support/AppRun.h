#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct AppRun {
  int status = -1;  // the exit status; -1 when the game did not exit normally (a crash)
  std::string out, err;
};

// Runs the game binary with `args`, standard output and error captured in files under `work`
// (which must exist). `environment` goes before the command, as "NAME=value ..." for the shell.
AppRun RunApp(const std::vector<std::string>& args, const std::filesystem::path& work,
              const std::string& environment = "");

std::string ReadFile(const std::filesystem::path& path);

// The game binary running in the background, for tests that end it from outside (signals, kill -9).
// Standard output and error go to files under `work`; `environment` adds "NAME=value" entries.
class AppProcess {
 public:
  AppProcess(const std::vector<std::string>& args, const std::filesystem::path& work,
             const std::vector<std::string>& environment = {});
  ~AppProcess();  // kills it if it still runs
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // Waits until standard output holds `text`; false when it did not within `seconds` or the game
  // ended first.
  bool WaitForOutput(const std::string& text, double seconds);
  void Signal(int signal);
  // Waits for the end and gives the raw wait status.
  int Wait();
  std::string Out() const { return ReadFile(work_ / "out"); }
  std::string Err() const { return ReadFile(work_ / "err"); }

 private:
  std::filesystem::path work_;
  int pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace testing_support

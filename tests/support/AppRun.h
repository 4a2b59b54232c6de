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

}  // namespace testing_support

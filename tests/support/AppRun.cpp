#include "support/AppRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace {
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

AppRun RunApp(const std::vector<std::string>& args, const std::filesystem::path& work, const std::string& environment) {
  std::string cmd = environment + (environment.empty() ? "" : " ") + Quote(TR_APP_PATH);
  for (const std::string& a : args) cmd += " " + Quote(a);
  cmd += " >" + Quote((work / "out").string()) + " 2>" + Quote((work / "err").string()) + " </dev/null";
  const int raw = std::system(cmd.c_str());
  AppRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadFile(work / "out");
  run.err = ReadFile(work / "err");
  return run;
}

}  // namespace testing_support

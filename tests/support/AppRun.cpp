/*
 * Runs the game binary for tests, with its standard output and error going to the files out and
 * err in the work folder. RunApp goes through the shell and blocks until the run ends, while
 * AppProcess forks and execs directly, so a test can watch, signal and reap a live child. The
 * methods of AppProcess share pid_ and ended_ to know whether there is still a child to act on.
 */
#include "support/AppRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {
// Single quotes keep the shell from expanding anything; an inner quote closes, escapes and reopens
// them, so it's becomes 'it'\''s'.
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

// The environment text goes in unquoted, so that the shell reads A=1 as an assignment for this
// command.
AppRun RunApp(const std::vector<std::string>& args, const std::filesystem::path& work, const std::string& environment) {
  std::string cmd = environment + (environment.empty() ? "" : " ") + Quote(TR_APP_PATH);
  for (const std::string& a : args) cmd += " " + Quote(a);
  cmd += " >" + Quote((work / "out").string()) + " 2>" + Quote((work / "err").string()) + " </dev/null";
  const int raw = std::system(cmd.c_str());
  AppRun run;
  // A run ended by a signal has no exit code and gives -1.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadFile(work / "out");
  run.err = ReadFile(work / "err");
  return run;
}

AppProcess::AppProcess(const std::vector<std::string>& args, const std::filesystem::path& work,
                       const std::vector<std::string>& environment)
    : work_(work) {
  // Everything the child needs is made before fork: between fork and exec only plain calls.
  std::vector<std::string> argStrings{TR_APP_PATH};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings(environment);
  // Inherited entries follow the caller's, so a lookup that takes the first match finds the
  // caller's value.
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  // These point into the strings above, which must not change or move before execve.
  std::vector<char*> argv, envp;
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string out = (work / "out").string(), err = (work / "err").string();
  std::error_code ec;
  std::filesystem::remove(out, ec);  // an earlier run's output must not be taken for this one's
  std::filesystem::remove(err, ec);
  pid_ = ::fork();
  if (pid_ == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the exit handlers and stream buffers copied from the parent.
    if (in < 0 || o < 0 || e < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
}

AppProcess::~AppProcess() {
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
}

bool AppProcess::WaitForOutput(const std::string& text, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (Out().find(text) != std::string::npos) return true;
    if (pid_ <= 0 || ::waitpid(pid_, &status_, WNOHANG) == pid_) {
      ended_ = pid_ > 0;
      // Looks once more, since the child may have written the text between the last look and its
      // end.
      return Out().find(text) != std::string::npos;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void AppProcess::Signal(int signal) {
  // After reaping, the system may give the pid to another process.
  if (pid_ > 0 && !ended_) ::kill(pid_, signal);
}

// Returns the raw wait status, to be decoded with WIFEXITED and the like, unlike AppRun's status.
int AppProcess::Wait() {
  if (pid_ <= 0) return -1;
  if (!ended_) {
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
  }
  return status_;
}

}  // namespace testing_support

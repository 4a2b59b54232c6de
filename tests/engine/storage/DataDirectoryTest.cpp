/*
 * Checks how the data directory is chosen: an explicitly set path wins, and without one the result
 * is worked out from XDG_DATA_HOME and HOME.
 */
#include "engine/storage/DataDirectory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because a later setenv may invalidate the pointer that getenv
    // returned.
    if (const char* old = ::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    // An empty optional means the variable was unset, which differs from set but empty.
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDirectoryTest, DefaultFollowsTheEnvironmentUntilSet) {
  const auto previous = engine::DataDirectory::Get();
  // An empty path drops the chosen directory, so Get falls back to the environment.
  engine::DataDirectory::Set({});
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/x/data", "/h", "/x/data/tilerescue"},
      {"relative", "/h", "/h/.local/share/tilerescue"},  // a relative XDG_DATA_HOME is ignored
      {"", "/h", "/h/.local/share/tilerescue"},
      {nullptr, "/h", "/h/.local/share/tilerescue"},
      {nullptr, nullptr, "./tilerescue-data"},
  };
  // Both variables are restored at the end of each pass, and Get has to notice the new values
  // every time.
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(engine::DataDirectory::Get(), std::filesystem::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }

  engine::DataDirectory::Set("/chosen");
  EXPECT_EQ(engine::DataDirectory::Get(), std::filesystem::path("/chosen"));
  engine::DataDirectory::Set(previous);
}

}  // namespace

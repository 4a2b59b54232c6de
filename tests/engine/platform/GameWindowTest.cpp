#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/platform/GameWindow.h"

namespace {

// Unsets a variable for the test's duration.
class EnvUnset {
 public:
  explicit EnvUnset(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
    unsetenv(name);
  }
  ~EnvUnset() {
    if (old_) setenv(name_, old_->c_str(), 1);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Sets a variable for the test's duration.
class EnvSet {
 public:
  EnvSet(const char* name, const char* value) : unset_(name) { setenv(name, value, 1); }

 private:
  EnvUnset unset_;
};

TEST(GameWindow, WithoutADisplayOpenReportsTheHint) {
  EnvUnset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
  engine::GameWindow window;
  const engine::GameWindow::OpenResult r = window.Open();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("No display"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(engine::GameWindow::kNoDisplayHint), std::string::npos) << r.error;
  EXPECT_FALSE(window.IsOpen());
}

// SDL is loaded when the window opens: with its display-less driver the window opens, draws a
// frame and closes.
TEST(GameWindow, OpensAndDrawsThroughSdlsOffscreenDriver) {
  EnvUnset display("DISPLAY"), wayland("WAYLAND_DISPLAY");
  EnvSet driver("SDL_VIDEODRIVER", "offscreen");
  engine::Scene scene;
  engine::GameWindow window;
  const engine::GameWindow::OpenResult r = window.Open();
  // Where SDL's off-screen driver finds no EGL (or was built without it) there is nothing to draw
  // with: SDL says so in its own words. Any other failure is ours.
  const bool noEgl = r.error.find("EGL") != std::string::npos ||
                     r.error.find("not available in current SDL video driver") != std::string::npos;
  if (!r.ok && noEgl) GTEST_SKIP() << "SDL's off-screen driver has no EGL here: " << r.error;
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(window.IsOpen());
  EXPECT_TRUE(window.Iterate(scene));
  window.Close();
  EXPECT_FALSE(window.IsOpen());
}

}  // namespace

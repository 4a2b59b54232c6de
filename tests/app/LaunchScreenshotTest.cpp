// The launch's own road to its first picture: the off-screen context, its target and the UI's
// shader made on a loading thread, the fonts baked ahead, the pictures decoded before the
// context is ready, and the process ended without freeing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/AppRun.h"
#include "support/ImageCompare.h"
#include "support/MainSceneScreenshotFixture.h"

namespace {

class LaunchScreenshotTest : public testing_support::MainSceneScreenshotFixture {
 protected:
  LaunchScreenshotTest() : MainSceneScreenshotFixture("app") {}
};

// It draws exactly what the same first frame of a first launch draws in process.
TEST_F(LaunchScreenshotTest, DrawsWhatTheFirstFrameDrawsInProcess) {
  const std::filesystem::path work = data_.root / "launch";
  std::filesystem::create_directories(work / "data");
  const std::string file = (work / "shot.png").string();
  const testing_support::AppRun run = testing_support::RunApp(
      {"--screenshot", file, "--seed", "1", "--frames", "1", "--data-dir", (work / "data").string()}, work);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Screenshot written to"), std::string::npos) << run.err;

  constexpr int kPhoneWidth = 720, kPhoneHeight = 1280;
  LoadScene(kPhoneWidth, kPhoneHeight);
  Frames(1);
  engine::Image expected, launched;
  std::string error;
  ASSERT_TRUE(engine::Screenshot::Capture(*scene_, kPhoneWidth, kPhoneHeight, expected, &error)) << error;
  ASSERT_TRUE(engine::Image::Load(file, launched, &error)) << error;
  const auto r = testing_support::ImageCompare::Compare(expected, launched, 0, 0.0, "launch");
  EXPECT_TRUE(r.match) << r.message;
}

}  // namespace

/*
 * Checks how page sizes, touches, mouse events and key codes become the engine's screen size,
 * pointer and pressed keys. The fixture tests call the window's page callbacks directly, then read
 * the static Input and Screen state those calls change. Pointer position and hold are read
 * straight after a call, while key presses are read once a frame has run. Because that state
 * outlives a window, the fixture resets it around its tests.
 */
#include "engine/platform/BrowserWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "support/EngineFixture.h"

using engine::BrowserWindow;
using engine::Input;
using engine::Screen;

namespace {

// The browser's input rules, without a browser: the page's callbacks are plain calls.
class BrowserWindowTest : public testing_support::EngineFixture {
 protected:
  // Without the reset, a finger or key left by an earlier test would count here. The page size
  // given next fixes the 720 x 1280 screen that the expected positions below are worked out from.
  BrowserWindowTest() {
    Input::Reset();
    window.PageResized(360.0, 640.0, 2.0);  // a phone's page at a pixel ratio of 2
  }
  // The size set through the window stays in Screen after the window is gone, so tests that expect
  // the default size need it put back.
  ~BrowserWindowTest() override {
    Input::Reset();
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  }
  BrowserWindow window;
};

TEST_F(BrowserWindowTest, TheDrawingBufferIsThePageSizeTimesThePixelRatio) {
  EXPECT_EQ(Screen::Width(), 720);
  EXPECT_EQ(Screen::Height(), 1280);
  int w = 0, h = 0;
  // Fractions are not cut off: 412.5 x 2.625 = 1082.81 gives 1083, and 915 x 2.625 = 2401.875
  // gives 2402.
  BrowserWindow::DrawingBufferSize(412.5, 915.0, 2.625, w, h);
  EXPECT_EQ(w, 1083);
  EXPECT_EQ(h, 2402);
  // Nonsense from the page never gives a zero, negative or endless buffer.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // An unusable ratio counts as 1, so the page size comes through unchanged.
  for (double ratio : {0.0, -1.0, nan, inf}) {
    BrowserWindow::DrawingBufferSize(300.0, 500.0, ratio, w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 500);
  }
  // An unusable side becomes a single pixel, not one pixel times the ratio.
  BrowserWindow::DrawingBufferSize(0.0, nan, 2.0, w, h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
  // Very large pages are scaled down to 4096 on the long side, keeping the shape.
  BrowserWindow::DrawingBufferSize(3000.0, 6000.0, 3.0, w, h);
  // The full size would be 9000 x 18000. Both sides shrink by 4096 / 18000, which takes 9000 to
  // 2048.
  EXPECT_EQ(w, 2048);
  EXPECT_EQ(h, 4096);
  BrowserWindow::DrawingBufferSize(1e300, 1e300, 1e300, w, h);
  // These products overflow a double to infinity, so the limit has to hold for infinite sides too.
  EXPECT_EQ(w, 4096);
  EXPECT_EQ(h, 4096);
}

TEST_F(BrowserWindowTest, PagePointsMapToScreenPixelsFromTheBottomLeft) {
  window.TouchStarted(7, 90.f, 160.f);
  // Page y grows downwards and screen y upwards, so x = 90 x 2 = 180 and y = 1280 - 160 x 2 = 960.
  EXPECT_EQ(Input::PointerPosition(), engine::Vector2(180.f, 960.f));
  const engine::Vector2 page = window.ScreenToPage({180.f, 960.f});
  EXPECT_FLOAT_EQ(page.x, 90.f);
  EXPECT_FLOAT_EQ(page.y, 160.f);
}

TEST_F(BrowserWindowTest, TheFirstFingerIsThePointerAndATapsMouseEventsAreIgnored) {
  window.TouchStarted(1, 10.f, 10.f);
  EXPECT_TRUE(Input::PointerHeld());
  window.TouchStarted(2, 300.f, 600.f);  // a second finger is ignored
  window.TouchMoved(2, 300.f, 600.f);
  // Still the first finger's place, 10 x 2 and 1280 - 10 x 2. The second finger would have put the
  // pointer at (600, 80).
  EXPECT_EQ(Input::PointerPosition(), engine::Vector2(20.f, 1260.f));
  window.TouchMoved(1, 20.f, 10.f);
  EXPECT_EQ(Input::PointerPosition(), engine::Vector2(40.f, 1260.f));
  // Releases are matched by finger id: lifting the ignored finger must not let go of the pointer.
  window.TouchEnded(2, 300.f, 600.f);
  EXPECT_TRUE(Input::PointerHeld());
  window.TouchEnded(1, 20.f, 10.f);
  EXPECT_FALSE(Input::PointerHeld());
  // The browser's synthetic mouse events for that tap: no second press.
  window.MouseButton(true, 20.f, 10.f);
  EXPECT_FALSE(Input::PointerHeld());
  window.MouseMoved(200.f, 200.f);
  // Had the mouse been followed, the pointer would now be at (400, 880).
  EXPECT_EQ(Input::PointerPosition(), engine::Vector2(40.f, 1260.f));
  window.MouseButton(false, 20.f, 10.f);
  EXPECT_FALSE(Input::PointerReleased());
}

TEST_F(BrowserWindowTest, AMouseWithoutTouchesIsThePointer) {
  window.MouseButton(false, 5.f, 5.f);  // a release whose press began off the canvas
  EXPECT_FALSE(Input::PointerHeld());
  window.MouseButton(true, 100.f, 200.f);
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_EQ(Input::PointerPosition(), engine::Vector2(200.f, 880.f));
  window.MouseMoved(110.f, 200.f);
  EXPECT_EQ(Input::PointerPosition(), engine::Vector2(220.f, 880.f));
  window.MouseButton(false, 110.f, 200.f);
  EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(BrowserWindowTest, PageKeyCodesGoByTheEnginesNames) {
  EXPECT_EQ(BrowserWindow::KeyName("KeyA"), "A");
  EXPECT_EQ(BrowserWindow::KeyName("KeyZ"), "Z");
  EXPECT_EQ(BrowserWindow::KeyName("Digit0"), "0");
  EXPECT_EQ(BrowserWindow::KeyName("F1"), "F1");
  EXPECT_EQ(BrowserWindow::KeyName("F12"), "F12");
  EXPECT_EQ(BrowserWindow::KeyName("ArrowLeft"), "Left");
  EXPECT_EQ(BrowserWindow::KeyName("Enter"), "Return");
  EXPECT_EQ(BrowserWindow::KeyName("NumpadEnter"), "Return");
  EXPECT_EQ(BrowserWindow::KeyName("Space"), "Space");
  EXPECT_EQ(BrowserWindow::KeyName("Escape"), "Escape");
  // Matching is exact: one capital letter after "Key", one digit after "Digit", F1 to F12 only.
  // Anything else gives an empty name.
  for (const char* unknown : {"", "Key", "Keya", "KeyAB", "F0", "F13", "F", "Digit", "ShiftLeft", "Numpad1"})
    EXPECT_EQ(BrowserWindow::KeyName(unknown), "") << unknown;

  EXPECT_TRUE(window.KeyDown("F1", false));
  // The result tells whether the key was taken. F12 has an engine name, yet is turned down here,
  // so a name alone does not decide it.
  EXPECT_FALSE(window.KeyDown("F12", false));  // the browser's developer tools stay the browser's
  EXPECT_FALSE(window.KeyDown("ShiftLeft", false));
  EXPECT_FALSE(window.KeyDown(nullptr, false));
  EXPECT_TRUE(window.KeyDown("KeyS", true));  // a held key is taken but counts once
  // Key presses wait for the next frame, so they can be read only after one has run.
  Frames(1);
  EXPECT_TRUE(Input::KeyPressed("F1"));
  EXPECT_FALSE(Input::KeyPressed("S"));
}

// Uses no fixture, as nothing here touches the page: opening must fail with a message and leave
// the window closed.
TEST(BrowserWindow, NativeBuildsHaveNoPageToOpen) {
  BrowserWindow window;
  BrowserWindow::OpenResult r = window.Open();
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_FALSE(window.IsOpen());
}

}  // namespace

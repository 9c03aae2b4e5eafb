// The SDL platform on SDL's off-screen display: what it leaves of the desktop's
// screen saver, the click that activates the window, a render reset, and the
// window's decorations before the desktop has drawn them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/FrameSize.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/platform/sdl/OffscreenPlatform.h"

// The drivers SDL's renderer loads keep memory to the end of the process; their
// leaks are not this program's to judge (the sanitizer build reads this).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

class SdlPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    desktop = test_support::OpenOffscreenPlatform(error);
    if (!desktop) GTEST_SKIP() << error;
  }
  void TearDown() override { desktop.reset(); }

  platform::Window& window() { return *desktop->window; }
  SDL_Window* Native() { return static_cast<platform::SdlWindow&>(window()).Native(); }
  bool Open() {
    if (!window().Create("c", "t", kFrameWidth, kFrameHeight)) return false;
    window().Show(SW_SHOW);
    windowId = SDL_GetWindowID(Native());
    return true;
  }
  void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = windowId;
    SDL_PushEvent(&e);
  }
  void PushButton(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = 100;
    e.button.y = 100;
    SDL_PushEvent(&e);
  }
  // The message numbers the window hands on, timers aside.
  std::vector<UINT> Drain() {
    std::vector<UINT> out;
    MSG m;
    while (window().PeekMessage(m, true)) {
      if (m.message != WM_TIMER && m.message != WM_PAINT && m.message != WM_MOVE && m.message != WM_SIZE)
        out.push_back(m.message);
    }
    return out;
  }

  std::unique_ptr<platform::Platform> desktop;
  Uint32 windowId = 0;
};

TEST_F(SdlPlatformTest, TheDesktopMayBlankWhileThePlayerRuns) {
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  ASSERT_TRUE(desktop->screenSaver);
  EXPECT_TRUE(desktop->screenSaver->IsEnabled());
  desktop->screenSaver->SetEnabled(false);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  desktop->screenSaver->SetEnabled(true);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(SdlPlatformTest, TheClickThatActivatesTheWindowIsDropped) {
  ASSERT_TRUE(Open());
  Drain();
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushButton(true);
  PushButton(false);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_ACTIVATE}));
  // The desktop gives the focus; a press right after it is still the activating one.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushButton(true);
  PushButton(false);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_ACTIVATE}));
  SDL_Delay(150);
  PushButton(true);
  PushButton(false);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(SdlPlatformTest, ARenderResetLosesTheSurfaceUntilItIsOpenedAgain) {
  ASSERT_TRUE(Open());
  platform::PresenterSurface& surface = *desktop->surface;
  ASSERT_TRUE(surface.Open(kFrameWidth, kFrameHeight));
  std::vector<uint8_t> pixels(size_t(kFrameWidth) * kFrameHeight * 4, 0x80);
  const RECT all{0, 0, kFrameWidth, kFrameHeight};
  EXPECT_TRUE(surface.Upload(pixels.data(), kFrameWidth * 4, all));
  EXPECT_TRUE(surface.Present());
  for (Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
    MSG m;
    bool paint = false;
    while (window().PeekMessage(m, true)) paint = paint || m.message == WM_PAINT;
    EXPECT_TRUE(paint);
    EXPECT_TRUE(surface.IsLost());
    EXPECT_FALSE(surface.Upload(pixels.data(), kFrameWidth * 4, all));
    EXPECT_FALSE(surface.Present());
    ASSERT_TRUE(surface.Open(kFrameWidth, kFrameHeight));
    EXPECT_FALSE(surface.IsLost());
    EXPECT_TRUE(surface.Upload(pixels.data(), kFrameWidth * 4, all));
    EXPECT_TRUE(surface.Present());
  }
}

TEST_F(SdlPlatformTest, AWindowNotYetShownCountsOnDecorations) {
  ASSERT_TRUE(window().Create("c", "t", kFrameWidth, kFrameHeight));
  const platform::DisplayMetrics m = window().GetDisplayMetrics();
  EXPECT_GT(m.captionHeight, 0);
  EXPECT_GT(m.fixedFrameWidth, 0);
  // The outer size it reports holds the 800x600 client area.
  window().Move(10, 10, kFrameWidth + 2 * m.fixedFrameWidth, kFrameHeight + 2 * m.fixedFrameHeight + m.captionHeight);
  int w = 0, h = 0;
  SDL_GetWindowSize(Native(), &w, &h);
  EXPECT_EQ(w, kFrameWidth);
  EXPECT_EQ(h, kFrameHeight);
}

TEST_F(SdlPlatformTest, TheCursorShowsWhileItsCountIsNotNegative) {
  ASSERT_TRUE(Open());
  window().ShowCursor(false);
  window().ShowCursor(false);
  window().ShowCursor(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  window().ShowCursor(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// The main loop rests in WaitMessage: a desktop event, even one that comes
// from another thread, ends the rest, and a message already posted keeps it
// from starting.
TEST_F(SdlPlatformTest, ARestEndsWithTheDesktopsEventAndNeverStartsOverAPostedMessage) {
  ASSERT_TRUE(Open());
  Drain();
  const Uint64 start = SDL_GetTicks64();
  std::thread desktop([this] {
    SDL_Delay(50);
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  });
  window().WaitMessage(60000);
  desktop.join();
  // Far sooner than the minute asked for, whatever the machine's load.
  EXPECT_LT(SDL_GetTicks64() - start, 30000u);
  MSG m;
  ASSERT_TRUE(window().PeekMessage(m, true));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
  Drain();
  window().PostMessage(WM_COMMAND, 1, 0);
  const Uint64 posted = SDL_GetTicks64();
  window().WaitMessage(60000);
  EXPECT_LT(SDL_GetTicks64() - posted, 30000u);
  EXPECT_EQ(Drain(), std::vector<UINT>{WM_COMMAND});
}

}  // namespace

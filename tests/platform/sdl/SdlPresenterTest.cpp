// The presenter on SDL's off-screen window: the frame it shows through the
// window's framebuffer is, after every kind of pass, the frame as composed
// or as restored by a writer of its own, never a stale copy of it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/SdlWindow.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "tests/platform/sdl/OffscreenPlatform.h"

namespace {

constexpr Uint32 kBackground = 0x0A141E;

class SdlPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    desktop = test_support::OpenOffscreenPlatform(error);
    if (!desktop) GTEST_SKIP() << error;
    ASSERT_TRUE(desktop->window->Create("c", "t", 800, 600));
    desktop->window->Show(SW_SHOW);
    list.SetDirtyRectList(&dirty);
    background.ClearToColor(RGB(0x0A, 0x14, 0x1E));
    list.Add(&backgroundLayer);
    presenter = std::make_unique<CDirectDraw>();
    presenter->SetSurface(desktop->surface.get());
    ASSERT_EQ(presenter->Init(desktop->window.get(), true, 800, 600, 32), 0);
    presenter->SetDisplayList(&list, &frame);
  }
  void TearDown() override {
    presenter.reset();
    desktop.reset();
  }

  // The colour the window shows at (x, y), as 0xRRGGBB.
  Uint32 Shown(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(static_cast<platform::SdlWindow&>(*desktop->window).Native());
    if (s == nullptr || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0xFFFFFFFF;
    Uint32 pixel = 0;
    std::memcpy(&pixel, static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch + size_t(x) * 4, 4);
    Uint8 r, g, b;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return Uint32(r) << 16 | Uint32(g) << 8 | b;
  }
  void Invalidate(RECT r) { list.Invalidate(nullptr, &r); }

  std::unique_ptr<platform::Platform> desktop;
  DirtyRectList dirty;
  LayerList list;
  CImage frame{800, 600, 32};
  CImage background{800, 600, 32};
  Layer backgroundLayer{&background};
  std::unique_ptr<CDirectDraw> presenter;
};

// A column the compose widens a rectangle to, past the bounds, changed
// unannounced: shown only once a later copy's bounds cover it.
TEST_F(SdlPresenterTest, AColumnDrawnPastTheBoundsWaitsForACopyCoveringIt) {
  ASSERT_EQ(presenter->Present(true, true), 0);
  EXPECT_EQ(Shown(400, 300), kBackground);
  const RECT column{100, 50, 101, 74};
  background.FillRect(&column, RGB(255, 255, 255), 255);
  Invalidate(RECT{101, 50, 120, 74});
  ASSERT_EQ(presenter->Present(false, true), 0);
  EXPECT_EQ(Shown(100, 60), kBackground);
  Invalidate(RECT{90, 40, 92, 42});
  Invalidate(RECT{130, 80, 132, 82});
  ASSERT_EQ(presenter->Present(false, true), 0);
  EXPECT_EQ(Shown(100, 50), 0xFFFFFFu);
  EXPECT_EQ(Shown(100, 73), 0xFFFFFFu);
  EXPECT_EQ(Shown(100, 74), kBackground);
}

// A shaken picture's steps: the frame written outside the compose and
// restored whole, then passes over it; the window shows the frame each time.
TEST_F(SdlPresenterTest, AFrameRestoredWholeIsShownAndDrawnOver) {
  ASSERT_EQ(presenter->Present(true, true), 0);
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    frame.ClearToColor(RGB(0, 0, 0));
    const RECT shifted{0, 8 * step, 800, 600};
    frame.FillRect(&shifted, RGB(0x0A, 0x14, 0x1E), 255);
    ASSERT_EQ(presenter->Restore(&frame), 0);
    EXPECT_EQ(Shown(400, 0), step == 0 ? kBackground : 0u);
    EXPECT_EQ(Shown(400, 8 * step), kBackground);
  }
  // Another picture over the window (a movie's canvas): the next copy
  // takes its whole bounds from the frame as restored.
  std::vector<uint32_t> canvas(800 * 600, 0x336699u);
  ASSERT_TRUE(desktop->surface->Upload(reinterpret_cast<const uint8_t*>(canvas.data()), 800 * 4,
                                       RECT{0, 0, 800, 600}));
  Invalidate(RECT{0, 0, 10, 2});
  Invalidate(RECT{700, 10, 710, 12});
  ASSERT_EQ(presenter->Present(false, true), 0);
  EXPECT_EQ(Shown(5, 1), kBackground);  // drawn again from the layers
  EXPECT_EQ(Shown(400, 5), 0u);         // as restored
  EXPECT_EQ(Shown(720, 5), 0x336699u);  // outside the bounds
}

}  // namespace

// The presenter surface on SDL's off-screen display, whose only renderers draw
// on the processor: the frame reaches the window through its framebuffer, a
// present sends just what was uploaded since the last one, and a window of
// another size shows the whole frame fitted, black around it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/platform/sdl/OffscreenPlatform.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr Uint32 kBlack = 0x000000;
// What the test paints straight onto the window, standing for what it shows.
constexpr Uint32 kMarker = 0x123456;

class SdlSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    desktop = test_support::OpenOffscreenPlatform(error);
    if (!desktop) GTEST_SKIP() << error;
    ASSERT_TRUE(desktop->window->Create("c", "t", kWidth, kHeight));
    desktop->window->Show(SW_SHOW);
    ASSERT_TRUE(desktop->surface->Open(kWidth, kHeight));
    frame.assign(size_t(kWidth) * kHeight, 0);
  }
  void TearDown() override { desktop.reset(); }

  SDL_Window* Native() { return static_cast<platform::SdlWindow&>(*desktop->window).Native(); }
  // Frame pixels are BGRA in memory; alpha 0 must still show.
  void Paint(const RECT& r, Uint32 rgb) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) frame[size_t(y) * kWidth + x] = rgb & 0xFFFFFF;
  }
  bool Upload(const RECT& r) {
    return desktop->surface->Upload(reinterpret_cast<const uint8_t*>(frame.data()), kWidth * 4, r);
  }
  // The colour the window shows at (x, y), as 0xRRGGBB.
  Uint32 Shown(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(Native());
    if (s == nullptr || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0xFFFFFFFF;
    Uint32 pixel = 0;
    std::memcpy(&pixel, static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch + size_t(x) * 4, 4);
    Uint8 r, g, b;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return Uint32(r) << 16 | Uint32(g) << 8 | b;
  }
  void MarkWholeWindow() {
    SDL_Surface* s = SDL_GetWindowSurface(Native());
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0x12, 0x34, 0x56));
  }
  void Expose() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = SDL_GetWindowID(Native());
    SDL_PushEvent(&e);
    MSG m;
    while (desktop->window->PeekMessage(m, true)) {
    }
  }

  std::unique_ptr<platform::Platform> desktop;
  std::vector<uint32_t> frame;
};

TEST_F(SdlSurfaceTest, APresentSendsOnlyTheRectanglesUploadedSinceTheLast) {
  Paint(RECT{0, 0, kWidth, kHeight}, 0x808080);
  ASSERT_TRUE(Upload(RECT{0, 0, kWidth, kHeight}));
  ASSERT_TRUE(desktop->surface->Present());
  EXPECT_EQ(Shown(0, 0), 0x808080u);
  EXPECT_EQ(Shown(799, 599), 0x808080u);

  // The window's picture stands in for what the desktop shows: whatever a
  // present leaves of it was not sent again.
  MarkWholeWindow();
  Paint(RECT{100, 200, 140, 230}, 0xC0C0C0);
  Paint(RECT{700, 10, 710, 20}, 0x204060);
  ASSERT_TRUE(Upload(RECT{100, 200, 140, 230}));
  ASSERT_TRUE(Upload(RECT{700, 10, 710, 20}));
  ASSERT_TRUE(desktop->surface->Present());
  struct Case {
    int x, y;
    Uint32 shown;
  };
  const Case cases[] = {
      {100, 200, 0xC0C0C0}, {139, 229, 0xC0C0C0}, {99, 200, kMarker},   {140, 200, kMarker},
      {100, 199, kMarker},  {100, 230, kMarker},  {700, 10, 0x204060},  {709, 19, 0x204060},
      {710, 19, kMarker},   {709, 20, kMarker},   {400, 100, kMarker},  {0, 0, kMarker},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.x, c.y), c.shown) << "at " << c.x << "," << c.y;

  // Nothing uploaded: nothing sent.
  MarkWholeWindow();
  ASSERT_TRUE(desktop->surface->Present());
  EXPECT_EQ(Shown(120, 210), kMarker);
  EXPECT_EQ(Shown(705, 15), kMarker);

  // The window was exposed: the next present sends all of the frame, even with nothing new.
  Expose();
  ASSERT_TRUE(desktop->surface->Present());
  EXPECT_EQ(Shown(0, 0), 0x808080u);
  EXPECT_EQ(Shown(120, 210), 0xC0C0C0u);
  EXPECT_EQ(Shown(705, 15), 0x204060u);
  EXPECT_EQ(Shown(799, 599), 0x808080u);
}

TEST_F(SdlSurfaceTest, ManyRectanglesBetweenTwoPresentsAllReachTheWindow) {
  ASSERT_TRUE(Upload(RECT{0, 0, kWidth, kHeight}));
  ASSERT_TRUE(desktop->surface->Present());
  MarkWholeWindow();
  // Forty small squares down a diagonal, more than any short list would hold.
  for (int i = 0; i < 40; ++i) {
    const RECT r{i * 20, i * 15, i * 20 + 4, i * 15 + 4};
    Paint(r, 0x00FF00);
    ASSERT_TRUE(Upload(r));
  }
  ASSERT_TRUE(desktop->surface->Present());
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(Shown(i * 20, i * 15), 0x00FF00u) << i;
    EXPECT_EQ(Shown(i * 20 + 3, i * 15 + 3), 0x00FF00u) << i;
  }
  // Outside the squares' bounds nothing was sent.
  EXPECT_EQ(Shown(799, 0), kMarker);
}

// A copy told which parts of its rectangle changed takes only those while the
// surface holds the whole picture, and all of the rectangle once another
// picture was copied over part of it.
TEST_F(SdlSurfaceTest, AChangedOnlyCopyTakesThePartsOfAPictureItHolds) {
  const auto uploadChanged = [this](const uint8_t* pixels, const RECT& r, const RECT& part) {
    return desktop->surface->UploadChanged(pixels, kWidth * 4, r, &part, 1);
  };
  const auto* pixels = reinterpret_cast<const uint8_t*>(frame.data());
  Paint(RECT{0, 0, kWidth, kHeight}, 0x808080);
  // Only a corner of the frame taken yet: the surface does not hold it, and
  // the whole rectangle is copied.
  ASSERT_TRUE(Upload(RECT{0, 0, 20, 20}));
  ASSERT_TRUE(uploadChanged(pixels, RECT{0, 0, 400, 300}, RECT{0, 0, 10, 10}));
  ASSERT_TRUE(desktop->surface->Present());
  Expose();
  ASSERT_TRUE(desktop->surface->Present());
  EXPECT_EQ(Shown(200, 150), 0x808080u);
  EXPECT_EQ(Shown(500, 400), kBlack);

  ASSERT_TRUE(Upload(RECT{0, 0, kWidth, kHeight}));
  ASSERT_TRUE(desktop->surface->Present());
  // (200, 100) changes inside the part, (300, 150) inside the rectangle only.
  Paint(RECT{200, 100, 210, 110}, 0xC00000);
  Paint(RECT{300, 150, 310, 160}, 0x00C000);
  ASSERT_TRUE(uploadChanged(pixels, RECT{200, 100, 310, 160}, RECT{200, 100, 210, 110}));
  ASSERT_TRUE(desktop->surface->Present());
  Expose();
  ASSERT_TRUE(desktop->surface->Present());
  EXPECT_EQ(Shown(205, 105), 0xC00000u);
  EXPECT_EQ(Shown(305, 155), 0x808080u);

  // Another picture over a corner: the surface no longer holds the frame.
  std::vector<uint32_t> other(size_t(kWidth) * kHeight, 0x0000C0);
  ASSERT_TRUE(desktop->surface->Upload(reinterpret_cast<const uint8_t*>(other.data()), kWidth * 4,
                                       RECT{0, 0, 20, 20}));
  ASSERT_TRUE(uploadChanged(pixels, RECT{200, 100, 310, 160}, RECT{200, 100, 210, 110}));
  ASSERT_TRUE(desktop->surface->Present());
  Expose();
  ASSERT_TRUE(desktop->surface->Present());
  EXPECT_EQ(Shown(305, 155), 0x00C000u);
  EXPECT_EQ(Shown(5, 5), 0x0000C0u);
}

// A window of another size (full screen on a wider desktop, say): the frame
// is scaled to fit with its aspect kept and centred, black around it, and
// each change sends all of it.
TEST_F(SdlSurfaceTest, AWindowOfAnotherSizeShowsTheFrameFittedAndCentred) {
  // Each column of the frame in its own colour: x in red and blue, 0x11 in green.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) frame[size_t(y) * kWidth + x] = Uint32(x >> 8) << 16 | 0x1100 | (x & 0xFF);
  const auto column = [](int x) { return Uint32(x >> 8) << 16 | 0x1100 | Uint32(x & 0xFF); };
  struct Case {
    int windowWidth, windowHeight;
    int x, y;
    Uint32 shown;
  };
  const Case cases[] = {
      // 1000x600: the frame unscaled, 100 black columns either side.
      {1000, 600, 99, 300, kBlack},
      {1000, 600, 100, 300, column(0)},
      {1000, 600, 500, 0, column(400)},
      {1000, 600, 899, 599, column(799)},
      {1000, 600, 900, 300, kBlack},
      // 1600x1200: twice the size, two window columns to each of the frame's.
      {1600, 1200, 1, 1, column(0)},
      {1600, 1200, 2 * 321 + 1, 700, column(321)},
      {1600, 1200, 1599, 1199, column(799)},
      // 800x700: unscaled, 50 black rows above and below.
      {800, 700, 400, 49, kBlack},
      {800, 700, 400, 50, column(400)},
      {800, 700, 400, 649, column(400)},
      {800, 700, 400, 650, kBlack},
  };
  for (const Case& c : cases) {
    SDL_SetWindowSize(Native(), c.windowWidth, c.windowHeight);
    Expose();
    ASSERT_TRUE(Upload(RECT{0, 0, kWidth, kHeight}));
    ASSERT_TRUE(desktop->surface->Present());
    EXPECT_EQ(Shown(c.x, c.y), c.shown) << c.windowWidth << "x" << c.windowHeight << " at " << c.x << "," << c.y;
  }
  // A small change on the scaled window still sends the whole, borders and all.
  SDL_SetWindowSize(Native(), 1000, 600);
  Expose();
  ASSERT_TRUE(desktop->surface->Present());
  MarkWholeWindow();
  ASSERT_TRUE(Upload(RECT{10, 10, 12, 12}));
  ASSERT_TRUE(desktop->surface->Present());
  EXPECT_EQ(Shown(50, 300), kBlack);
  EXPECT_EQ(Shown(600, 300), column(500));
}

}  // namespace

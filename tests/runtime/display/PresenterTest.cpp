#include "runtime/display/CDirectDraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/PresenterSurface.h"
#include "platform/Window.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"

namespace {

// Keeps what was uploaded in a frame-sized picture and records every call.
class FakeSurface : public platform::PresenterSurface {
 public:
  bool Open(int width, int height) override {
    if (refuse) return false;
    open = true;
    pixels.assign(size_t(width) * height, 0);
    return true;
  }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  void Upload(const uint8_t* data, int pitch, const RECT& rect) override {
    uploads.push_back(rect);
    for (int y = rect.top; y < rect.bottom; ++y)
      std::memcpy(&pixels[size_t(y) * 800 + rect.left], data + size_t(y) * pitch + size_t(rect.left) * 4,
                  size_t(rect.right - rect.left) * 4);
  }
  void Present() override { ++presents; }

  bool refuse = false, open = false;
  std::vector<uint32_t> pixels;
  std::vector<RECT> uploads;
  int presents = 0;
};

// Only the display metrics matter to the presenter.
class FakeWindow : public platform::Window {
 public:
  int screenWidth = 800, screenHeight = 600;
  bool Create(const std::string&, const std::string&, int, int) override { return true; }
  void Destroy() override {}
  bool IsCreated() const override { return true; }
  void Show(int) override {}
  bool IsMinimized() const override { return false; }
  bool IsVisible() const override { return true; }
  void BringToFront() override {}
  void SetTitle(const std::string&) override {}
  void Move(int, int, int, int) override {}
  RECT GetWindowRect() const override { return RECT{10, 20, 810, 620}; }
  platform::DisplayMetrics GetDisplayMetrics() const override {
    platform::DisplayMetrics m;
    m.screenWidth = screenWidth;
    m.screenHeight = screenHeight;
    return m;
  }
  bool PeekMessage(MSG&, bool) override { return false; }
  void PostMessage(UINT, WPARAM, LPARAM) override {}
  void PostQuitMessage(int) override {}
  bool SetTimer(UINT, UINT) override { return true; }
  void KillTimer(UINT) override {}
  bool IsKeyDown(int) const override { return false; }
  POINT GetCursorPos() const override { return POINT{}; }
  void SetCursorPos(POINT) override {}
  void ShowCursor(bool) override {}
  void SetCapture(bool) override {}
  bool HasFocus() const override { return true; }
  void EnableTextInput(bool) override {}
};

bool transitionRunning = false;

class Presenter : public ::testing::Test {
 protected:
  void SetUp() override {
    list = std::make_unique<LayerList>();
    layerList = list.get();
    dirtyRectList = &dirty;
    frame = std::make_unique<CImage>();
    effect = std::make_unique<Layer>();
    frameImage = frame.get();
    effectLayer = effect.get();
    presenter = std::make_unique<CDirectDraw>();
    presenter->SetSurface(&surface);
    presenter->SetTransitionQuery([] { return transitionRunning; });
    directDraw = presenter.get();
    ASSERT_TRUE(InitGraphics(&window));
    background.ClearToColor(RGB(10, 20, 30));
    backgroundLayer = std::make_unique<Layer>(&background);
    list->Add(backgroundLayer.get());
  }
  void TearDown() override {
    backgroundLayer.reset();
    effect.reset();
    directDraw = nullptr;
    presenter.reset();
    frameImage = nullptr;
    effectLayer = nullptr;
    dirtyRectList = nullptr;
    layerList = nullptr;
    list.reset();
    transitionRunning = false;
  }
  uint32_t Shown(int x, int y) const { return surface.pixels[size_t(y) * 800 + x]; }

  FakeSurface surface;
  FakeWindow window;
  DirtyRectList dirty;
  std::unique_ptr<LayerList> list;
  std::unique_ptr<CImage> frame;
  std::unique_ptr<Layer> effect;
  std::unique_ptr<CDirectDraw> presenter;
  CImage background{800, 600, 32};
  std::unique_ptr<Layer> backgroundLayer;
};

TEST_F(Presenter, InitGraphicsWiresEverythingAndEffectLayerStartsHidden) {
  EXPECT_EQ(frame->Width(), 800);
  EXPECT_EQ(effect->priority, 30000);
  EXPECT_TRUE(effect->blend);
  EXPECT_FALSE(effect->shown);
  EXPECT_NE(list->Find(effect.get()), list->Count());
  EXPECT_EQ(list->GetDirtyRectList(), &dirty);
  EXPECT_EQ(presenter->Init(&window, true, 800, 600, 32), 0);  // same arguments: nothing redone
  CDirectDraw refused;
  FakeSurface broken;
  broken.refuse = true;
  refused.SetSurface(&broken);
  directDraw = &refused;
  EXPECT_FALSE(InitGraphics(&window));
  directDraw = presenter.get();
}

TEST_F(Presenter, ShowsComposedFrameAndResetsDirtyList) {
  EXPECT_EQ(presenter->Present(false, true), 0);
  EXPECT_EQ(Shown(799, 599), 0xFF0A141Eu);
  EXPECT_EQ(dirty.Count(), 0);
  EXPECT_FALSE(list->IsChanged());
  // A typing-sized change uploads only its bounding rectangle.
  surface.uploads.clear();
  RECT glyph{101, 50, 120, 74};
  background.FillRect(&glyph, RGB(255, 255, 255), 255);
  list->Invalidate(nullptr, &glyph);
  presenter->Present(false, true);
  ASSERT_EQ(surface.uploads.size(), 1u);
  EXPECT_EQ(surface.uploads[0].left, 101);  // the bounds, as they were added
  EXPECT_EQ(surface.uploads[0].right, 120);
  EXPECT_EQ(Shown(101, 50), 0xFFFFFFFFu);
  EXPECT_EQ(std::memcmp(surface.pixels.data(), frame->Bits(), frame->Size()), 0);
}

TEST_F(Presenter, ConvertWithoutCopyKeepsRectanglesAndTransitionsBlockAll) {
  presenter->Present(true, true);
  const int presents = surface.presents;
  RECT r{0, 0, 10, 10};
  list->Invalidate(nullptr, &r);
  presenter->Present(false, false);
  EXPECT_EQ(dirty.Count(), 1);
  EXPECT_EQ(surface.presents, presents);
  transitionRunning = true;
  presenter->Present(false, true);
  EXPECT_EQ(dirty.Count(), 1);
  transitionRunning = false;
  presenter->Present(false, true);
  EXPECT_EQ(dirty.Count(), 0);
  EXPECT_EQ(surface.presents, presents + 1);
  presenter->Present(false, true);  // nothing dirty: nothing copied
  EXPECT_EQ(surface.presents, presents + 1);
}

TEST_F(Presenter, PerRectangleCopiesWhenBltOnceIsOff) {
  presenter->Present(true, true);
  presenter->SetBltOnce(false);
  surface.uploads.clear();
  RECT a{0, 0, 10, 10}, b{700, 500, 710, 510};
  list->Invalidate(nullptr, &a);
  list->Invalidate(nullptr, &b);
  presenter->Present(false, true);
  ASSERT_EQ(surface.uploads.size(), 2u);
  EXPECT_EQ(surface.uploads[1].left, 700);
}

TEST_F(Presenter, FullScreenCentresFrameInLargerModeWithBlackBorder) {
  presenter->SetFullScreenSize(1024, 768);
  window.screenWidth = 1024;
  window.screenHeight = 768;
  ASSERT_EQ(presenter->Init(&window, false, 800, 600, 32), 0);
  presenter->UpdateBounds();
  EXPECT_EQ(presenter->FullScreenOffset().x, 112);
  EXPECT_EQ(presenter->FullScreenOffset().y, 84);
  presenter->Present(true, true);
  const CImage& back = presenter->BackBuffer();
  EXPECT_EQ(back.Width(), 1024);
  EXPECT_EQ(back.GetPixelRaw(111, 84), 0u);
  EXPECT_EQ(back.GetPixelRaw(112, 84), 0xFF0A141Eu);
  EXPECT_EQ(back.GetPixelRaw(911, 683), 0xFF0A141Eu);
  EXPECT_EQ(back.GetPixelRaw(912, 683), 0u);
  EXPECT_EQ(std::memcmp(surface.pixels.data(), frame->Bits(), frame->Size()), 0);
  // A dirty rectangle lands at the same frame position.
  surface.uploads.clear();
  RECT r{10, 20, 50, 60};
  background.FillRect(&r, RGB(1, 2, 3), 255);
  list->Invalidate(nullptr, &r);
  presenter->Present(false, true);
  ASSERT_EQ(surface.uploads.size(), 1u);
  EXPECT_EQ(surface.uploads[0].left, 10);
  EXPECT_EQ(surface.uploads[0].bottom, 60);
  EXPECT_EQ(back.GetPixelRaw(122, 104), 0xFF010203u);
}

TEST_F(Presenter, ScreenWiderThanModeNeverWritesPastTheBackBuffer) {
  // The screen reports more than the mode holds: the offset would push columns out.
  presenter->SetFullScreenSize(640, 480);  // too small for the frame: taken as 800x600
  window.screenWidth = 1000;
  window.screenHeight = 600;
  ASSERT_EQ(presenter->Init(&window, false, 800, 600, 32), 0);
  presenter->UpdateBounds();
  EXPECT_EQ(presenter->BackBuffer().Width(), 800);
  EXPECT_EQ(presenter->FullScreenOffset().x, 100);
  presenter->Present(true, true);  // ASan checks the writes
  EXPECT_EQ(presenter->BackBuffer().GetPixelRaw(799, 0), 0xFF0A141Eu);
}

TEST(PresenterFormats, CodesFromMasksAndRowConversion) {
  EXPECT_EQ(CDirectDraw::DecideFormatCode(32, 0xFF0000, 0xFF00, 0xFF), 0);
  EXPECT_EQ(CDirectDraw::DecideFormatCode(24, 0xFF0000, 0xFF00, 0xFF), 1);
  EXPECT_EQ(CDirectDraw::DecideFormatCode(16, 0x7C00, 0x03E0, 0x001F), 2);
  EXPECT_EQ(CDirectDraw::DecideFormatCode(16, 0xF800, 0x07E0, 0x001F), 3);
  EXPECT_EQ(CDirectDraw::DecideFormatCode(16, 0xF00, 0xF0, 0xF), 4);
  EXPECT_EQ(CDirectDraw::DecideFormatCode(8, 0, 0, 0), 6);
  const uint32_t in[3] = {0xFFFF8040u, 0x00FFFFFFu, 0x12345678u};
  uint8_t out[12] = {};
  CDirectDraw::ConvertRow(3, in, out, 3);
  EXPECT_EQ(out[0] | out[1] << 8, (0xFF >> 3) << 11 | (0x80 >> 2) << 5 | (0x40 >> 3));
  EXPECT_EQ(out[2] | out[3] << 8, 0xFFFF);
  EXPECT_EQ(out[4], 0);  // the single trailing pixel is not written
  CDirectDraw::ConvertRow(2, in, out, 2);
  EXPECT_EQ(out[2] | out[3] << 8, 0x7FFF);
  CDirectDraw::ConvertRow(1, in, out, 3);
  EXPECT_EQ(out[6], 0x78);
  EXPECT_EQ(out[8], 0x34);
}

}  // namespace

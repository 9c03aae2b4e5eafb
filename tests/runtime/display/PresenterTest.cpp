#include "runtime/display/CDirectDraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <filesystem>
#include <unistd.h>

#include "platform/headless/HeadlessSurface.h"
#include "platform/headless/HeadlessWindow.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/stores/quillmoFDParameters.h"

namespace {

bool transitionRunning = false;

class Presenter : public ::testing::Test {
 protected:
  void SetUp() override {
    window.Create("c", "t", 800, 600);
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
  uint32_t Shown(int x, int y) const { return surface.ShownAt(x, y); }
  // The screen shows the whole frame as composed.
  // A pass with these two rectangles dirty.
  void PresentDirty(RECT a, RECT b) {
    list->Invalidate(nullptr, &a);
    list->Invalidate(nullptr, &b);
    presenter->Present(false, true);
  }
  // A red picture converted into 300..310 of the back buffer, not copied yet.
  void ConvertRedPart() {
    CImage red(800, 600, 32);
    red.ClearToColor(RGB(255, 0, 0));
    RECT part{300, 300, 310, 310};
    ASSERT_EQ(presenter->ConvertRect(&red, 300, 300, &part), 0);
  }
  // A movie's canvas, say, shown over the frame; then a pass whose dirty
  // bounds span from one corner to the other, with no rectangle inside.
  void ShowCanvasThenCopyCornerBounds() {
    std::vector<uint32_t> canvas(800 * 600, 0xFF336699u);
    ASSERT_TRUE(surface.Upload(reinterpret_cast<const uint8_t*>(canvas.data()), 800 * 4, RECT{0, 0, 800, 600}));
    PresentDirty({0, 0, 10, 10}, {700, 500, 710, 510});
  }
  bool ShowsTheFrame() const {
    return surface.Shown().size() == frame->Size() && std::memcmp(surface.Shown().data(), frame->Bits(), frame->Size()) == 0;
  }
  // The desktop's size, which full screen must not go by.
  void SetDesktop(int width, int height) {
    window.displayMetrics.screenWidth = width;
    window.displayMetrics.screenHeight = height;
  }

  platform::HeadlessSurface surface;
  platform::HeadlessWindow window{[] { return uint64_t{0}; }};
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
  platform::HeadlessSurface broken;
  broken.refuseOpen = true;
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
  surface.uploadedRects.clear();
  RECT glyph{101, 50, 120, 74};
  background.FillRect(&glyph, RGB(255, 255, 255), 255);
  list->Invalidate(nullptr, &glyph);
  presenter->Present(false, true);
  ASSERT_EQ(surface.uploadedRects.size(), 1u);
  EXPECT_EQ(surface.uploadedRects[0].left, 101);  // the bounds, as they were added
  EXPECT_EQ(surface.uploadedRects[0].right, 120);
  EXPECT_EQ(Shown(101, 50), 0xFFFFFFFFu);
  EXPECT_TRUE(ShowsTheFrame());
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
  surface.uploadedRects.clear();
  RECT a{0, 0, 10, 10}, b{700, 500, 710, 510};
  PresentDirty(a, b);
  ASSERT_EQ(surface.uploadedRects.size(), 2u);
  EXPECT_EQ(surface.uploadedRects[1].left, 700);
}

// The one copy of the bounds names the parts converted since the last copy,
// and a surface that holds the back buffer takes only those; the screen shows
// what copying the whole bounds would.
TEST_F(Presenter, TheCopyOfTheBoundsTakesOnlyThePartsConverted) {
  presenter->Present(true, true);
  surface.uploadedRects.clear();
  // Odd edges: the rendering widens each to even columns, the bounds stay as added.
  RECT a{1, 0, 9, 10}, b{701, 500, 710, 510};
  background.FillRect(&a, RGB(200, 0, 0), 255);
  background.FillRect(&b, RGB(0, 200, 0), 255);
  list->Invalidate(nullptr, &a);
  list->Invalidate(nullptr, &b);
  presenter->Present(false, true);
  ASSERT_EQ(surface.uploadedRects.size(), 1u);
  const RECT bounds = surface.uploadedRects[0];
  EXPECT_EQ(bounds.left, 1);
  EXPECT_EQ(bounds.right, 710);
  EXPECT_EQ(bounds.bottom, 510);
  // The parts as converted ({0, 0, 10, 10} and {700, 500, 710, 510}), inside the bounds.
  ASSERT_EQ(surface.changedParts.size(), 2u);
  const RECT expected[] = {{1, 0, 10, 10}, {700, 500, 710, 510}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(surface.changedParts[i].left, expected[i].left);
    EXPECT_EQ(surface.changedParts[i].top, expected[i].top);
    EXPECT_EQ(surface.changedParts[i].right, expected[i].right);
    EXPECT_EQ(surface.changedParts[i].bottom, expected[i].bottom);
  }
  EXPECT_EQ(Shown(1, 0), 0xFFC80000u);
  EXPECT_EQ(Shown(709, 509), 0xFF00C800u);
  EXPECT_TRUE(ShowsTheFrame());
  // Column 0, drawn past those bounds as it was, is not among the parts of
  // a later copy whose bounds cover it.
  surface.changedParts.clear();
  RECT c{0, 12, 2, 14}, d{20, 0, 22, 2};
  PresentDirty(c, d);
  ASSERT_EQ(surface.changedParts.size(), 2u);
  EXPECT_EQ(surface.changedParts[0].top, 12);
  EXPECT_EQ(surface.changedParts[1].left, 20);
}

// A rectangle with an odd edge is converted one column wider than the bounds
// copied; that column is shown by the first later copy whose bounds cover it,
// row by row as they cover it.
TEST_F(Presenter, AColumnConvertedPastTheBoundsIsShownByLaterCopiesCoveringIt) {
  struct Case {
    const char* side;
    RECT glyph;
    int32_t column;
  } cases[] = {{"left", {101, 50, 120, 74}, 100}, {"right", {100, 50, 119, 74}, 119}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    background.ClearToColor(RGB(10, 20, 30));
    presenter->Present(true, true);
    // The column changes unannounced; the glyph widens to it.
    const RECT column{c.column, 50, c.column + 1, 74};
    background.FillRect(&column, RGB(255, 255, 255), 255);
    list->Invalidate(nullptr, &c.glyph);
    presenter->Present(false, true);
    EXPECT_EQ(Shown(c.column, 60), 0xFF0A141Eu);  // converted, not yet copied
    EXPECT_EQ(presenter->BackBuffer().GetPixelRaw(c.column, 60), 0xFFFFFFFFu);
    // Bounds across the column's rows 60 to 70, with no rectangle on it.
    RECT left{90, 60, 92, 62}, right{130, 68, 132, 70};
    PresentDirty(left, right);
    EXPECT_EQ(Shown(c.column, 60), 0xFFFFFFFFu);
    EXPECT_EQ(Shown(c.column, 69), 0xFFFFFFFFu);
    EXPECT_EQ(Shown(c.column, 59), 0xFF0A141Eu);
    EXPECT_EQ(Shown(c.column, 70), 0xFF0A141Eu);
    // Bounds over all its rows show the rest, above and below.
    RECT top{90, 40, 92, 42}, bottom{130, 80, 132, 82};
    PresentDirty(top, bottom);
    EXPECT_EQ(Shown(c.column, 50), 0xFFFFFFFFu);
    EXPECT_EQ(Shown(c.column, 73), 0xFFFFFFFFu);
    EXPECT_TRUE(ShowsTheFrame());
  }
}

TEST_F(Presenter, APartConvertedFromAnotherImageIsShownByTheNextCopyOfTheBounds) {
  presenter->Present(true, true);
  ConvertRedPart();
  RECT before{290, 290, 292, 292}, after{320, 320, 322, 322};
  PresentDirty(before, after);
  EXPECT_EQ(Shown(305, 305), 0xFFFF0000u);
  EXPECT_EQ(Shown(311, 311), 0xFF0A141Eu);
}

TEST_F(Presenter, TheBoundsAreCopiedWholeOverAPictureCopiedFromElsewhere) {
  presenter->Present(true, true);
  ShowCanvasThenCopyCornerBounds();
  EXPECT_EQ(Shown(400, 300), 0xFF0A141Eu);  // inside the bounds, no rectangle on it
  EXPECT_EQ(Shown(750, 550), 0xFF336699u);  // outside them
}

// In a window the frame itself is the back buffer once it was shown whole;
// what the screen shows stays what a back buffer of its own would hold.
TEST_F(Presenter, InAWindowTheFrameShownWholeIsTheBackBuffer) {
  EXPECT_NE(presenter->BackBuffer().Bits(), frame->Bits());  // nothing shown whole yet
  presenter->Present(true, true);
  EXPECT_EQ(presenter->BackBuffer().Bits(), frame->Bits());
  // A full-screen mode larger either way places the frame inside a buffer of its own.
  struct Mode {
    int32_t width, height;
  } modes[] = {{1024, 768}, {800, 768}, {1024, 600}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(testing::Message() << m.width << "x" << m.height);
    presenter->SetFullScreenSize(m.width, m.height);
    presenter->Release();
    ASSERT_EQ(presenter->Init(&window, false, 800, 600, 32), 0);
    presenter->UpdateBounds();
    presenter->Present(true, true);
    EXPECT_NE(presenter->BackBuffer().Bits(), frame->Bits());
    EXPECT_EQ(presenter->BackBuffer().Width(), m.width);
    EXPECT_EQ(presenter->BackBuffer().Height(), m.height);
    EXPECT_TRUE(ShowsTheFrame());
  }
}

// Columns past both sides of the bounds, the one past the right already
// white and staying so, the one past the left turning white unannounced:
// each is held against its own old pixels.
TEST_F(Presenter, EachColumnPastTheBoundsIsComparedWithItsOwnOldPixels) {
  const RECT right{119, 50, 120, 74};
  background.FillRect(&right, RGB(255, 255, 255), 255);
  presenter->Present(true, true);
  const RECT left{100, 50, 101, 74};
  background.FillRect(&left, RGB(255, 255, 255), 255);
  RECT byRight{110, 50, 119, 74}, byLeft{101, 50, 105, 74};
  PresentDirty(byRight, byLeft);
  EXPECT_EQ(Shown(100, 60), 0xFF0A141Eu);  // past the bounds, not yet copied
  RECT top{90, 40, 92, 42}, bottom{130, 80, 132, 82};
  PresentDirty(top, bottom);
  EXPECT_EQ(Shown(100, 60), 0xFFFFFFFFu);
  EXPECT_EQ(Shown(119, 60), 0xFFFFFFFFu);
  EXPECT_TRUE(ShowsTheFrame());
}

// Leaving the frame for a buffer of its own keeps the frame's pixels there:
// a later copy of the bounds over a picture from elsewhere shows them, and
// not the black the buffer was made with.
TEST_F(Presenter, AConversionFromAnotherImageKeepsTheFrameAroundIt) {
  presenter->Present(true, true);
  ConvertRedPart();
  EXPECT_NE(presenter->BackBuffer().Bits(), frame->Bits());
  ShowCanvasThenCopyCornerBounds();
  EXPECT_EQ(Shown(305, 305), 0xFFFF0000u);
  EXPECT_EQ(Shown(400, 200), 0xFF0A141Eu);
  EXPECT_EQ(Shown(750, 550), 0xFF336699u);  // outside the bounds
  // Shown whole again, the frame is the back buffer again.
  presenter->Present(true, true);
  EXPECT_EQ(presenter->BackBuffer().Bits(), frame->Bits());
  EXPECT_TRUE(ShowsTheFrame());
}

// A frame written outside the compose and then restored (a shaken picture's
// step, a transition's step) is shown whole, and a later copy of the bounds
// over a picture from elsewhere shows it where nothing was drawn again.
TEST_F(Presenter, AFrameWrittenAndRestoredIsWhatLaterCopiesShow) {
  presenter->Present(true, true);
  CImage shaken(800, 600, 32);
  shaken.ClearToColor(RGB(0, 0, 0));
  RECT band{0, 10, 800, 600};
  shaken.FillRect(&band, RGB(10, 20, 30), 255);
  ASSERT_TRUE(frame->Copy(&shaken));
  ASSERT_EQ(presenter->Restore(frame.get()), 0);
  EXPECT_EQ(Shown(400, 5), 0xFF000000u);
  EXPECT_TRUE(ShowsTheFrame());
  std::vector<uint32_t> canvas(800 * 600, 0xFF336699u);
  ASSERT_TRUE(surface.Upload(reinterpret_cast<const uint8_t*>(canvas.data()), 800 * 4, RECT{0, 0, 800, 600}));
  RECT a{0, 0, 10, 2}, b{700, 8, 710, 10};
  PresentDirty(a, b);
  EXPECT_EQ(Shown(5, 1), 0xFF0A141Eu);    // drawn again from the layers
  EXPECT_EQ(Shown(400, 5), 0xFF000000u);  // in the bounds, as restored
  EXPECT_EQ(Shown(400, 20), 0xFF336699u);  // below them
}

// A new frame given to the presenter is drawn into from then on; the old
// one's pixels stay what copies show until the new one is drawn there.
TEST_F(Presenter, AnotherFrameGivenLeavesTheOldOnesPixelsShown) {
  presenter->Present(true, true);
  CImage other(800, 600, 32);
  other.ClearToColor(RGB(90, 90, 90));
  presenter->SetDisplayList(list.get(), &other);
  std::vector<uint32_t> canvas(800 * 600, 0xFF336699u);
  ASSERT_TRUE(surface.Upload(reinterpret_cast<const uint8_t*>(canvas.data()), 800 * 4, RECT{0, 0, 800, 600}));
  RECT a{0, 0, 10, 10}, b{700, 500, 710, 510};
  PresentDirty(a, b);
  EXPECT_EQ(Shown(5, 5), 0xFF0A141Eu);
  EXPECT_EQ(Shown(400, 300), 0xFF0A141Eu);  // the old frame's, not the new one's grey
  EXPECT_EQ(other.GetPixelRaw(400, 300), 0xFF5A5A5Au);
  EXPECT_EQ(other.GetPixelRaw(5, 5), 0xFF0A141Eu);
  presenter->SetDisplayList(list.get(), frame.get());
}

TEST_F(Presenter, FullScreenCentresFrameInTheModeInEffectWithBlackBorder) {
  // The desktop is larger than the mode: the mode in effect places the frame.
  SetDesktop(1280, 1024);
  presenter->SetFullScreenSize(1024, 768);
  ASSERT_EQ(presenter->Init(&window, false, 800, 600, 32), 0);
  presenter->UpdateBounds();
  EXPECT_EQ(presenter->FullScreenOffset().x, 112);
  EXPECT_EQ(presenter->FullScreenOffset().y, 84);
  EXPECT_EQ(presenter->OutputRect().right, 1024);
  presenter->Present(true, true);
  const CImage& back = presenter->BackBuffer();
  EXPECT_EQ(back.Width(), 1024);
  EXPECT_EQ(back.GetPixelRaw(111, 84), 0u);
  EXPECT_EQ(back.GetPixelRaw(112, 84), 0xFF0A141Eu);
  EXPECT_EQ(back.GetPixelRaw(911, 683), 0xFF0A141Eu);
  EXPECT_EQ(back.GetPixelRaw(912, 683), 0u);
  EXPECT_TRUE(ShowsTheFrame());
  // A dirty rectangle lands at the same frame position.
  surface.uploadedRects.clear();
  RECT r{10, 20, 50, 60};
  background.FillRect(&r, RGB(1, 2, 3), 255);
  list->Invalidate(nullptr, &r);
  presenter->Present(false, true);
  ASSERT_EQ(surface.uploadedRects.size(), 1u);
  EXPECT_EQ(surface.uploadedRects[0].left, 10);
  EXPECT_EQ(surface.uploadedRects[0].bottom, 60);
  EXPECT_EQ(back.GetPixelRaw(122, 104), 0xFF010203u);
  EXPECT_TRUE(ShowsTheFrame());
}

TEST_F(Presenter, DesktopLargerThanAnExactModeShowsTheWholeFrame) {
  SetDesktop(1000, 700);
  presenter->SetFullScreenSize(640, 480);  // too small for the frame: taken as 800x600
  ASSERT_EQ(presenter->Init(&window, false, 800, 600, 32), 0);
  presenter->UpdateBounds();
  EXPECT_EQ(presenter->BackBuffer().Width(), 800);
  EXPECT_EQ(presenter->FullScreenOffset().x, 0);
  EXPECT_EQ(presenter->FullScreenOffset().y, 0);
  RECT corner{0, 0, 8, 8};
  background.FillRect(&corner, RGB(200, 0, 0), 255);
  presenter->Present(true, true);
  EXPECT_EQ(Shown(0, 0), 0xFFC80000u);
  EXPECT_TRUE(ShowsTheFrame());
}

class PresenterSettings : public Presenter {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("presenter-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    settings = std::make_unique<quillmoFDParameters>(dir.string() + "/");
    parameters = settings.get();
    Presenter::SetUp();
  }
  void TearDown() override {
    Presenter::TearDown();
    parameters = nullptr;
    settings.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<quillmoFDParameters> settings;
};

TEST_F(PresenterSettings, OneCopyAndCursorControlAreTakenFromTheSettingsAtSetUp) {
  struct Case {
    bool bltOnce, cursorControl;
    size_t uploads;
    int hides;
  } cases[] = {{true, true, 1, 1}, {true, false, 1, 0}, {false, true, 2, 1}, {false, false, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bltOnce " << c.bltOnce << " cursorControl " << c.cursorControl);
    settings->bltOnce = c.bltOnce;
    settings->cursorControl = c.cursorControl;
    presenter->Release();
    ASSERT_EQ(presenter->Init(&window, true, 800, 600, 32), 0);
    presenter->UpdateBounds();
    presenter->Present(true, true);
    surface.uploadedRects.clear();
    window.cursorHides = 0;
    RECT a{0, 0, 10, 10}, b{700, 500, 710, 510};
    list->Invalidate(nullptr, &a);
    list->Invalidate(nullptr, &b);
    EXPECT_EQ(presenter->Present(false, true), 0);
    EXPECT_EQ(surface.uploadedRects.size(), c.uploads);
    // Hidden once for the pass and shown again: the count is balanced.
    EXPECT_EQ(window.cursorHides, c.hides);
    EXPECT_EQ(window.cursorCount, 0);
    EXPECT_TRUE(window.cursorShown);
    window.cursorHides = 0;
    presenter->Restore(nullptr);
    EXPECT_EQ(window.cursorHides, c.hides);
    EXPECT_EQ(window.cursorCount, 0);
  }
}

TEST_F(Presenter, ACopyTheScreenRefusesIsReportedAsFailed) {
  surface.refusePresent = true;
  EXPECT_LT(presenter->Present(true, true), 0);
  EXPECT_LT(presenter->Restore(nullptr), 0);
  surface.refusePresent = false;
  EXPECT_EQ(presenter->Present(true, true), 0);
  EXPECT_EQ(presenter->Restore(nullptr), 0);
}

TEST_F(Presenter, ALostSurfaceIsOpenedAgainAndShownWhole) {
  presenter->Present(true, true);
  ASSERT_TRUE(ShowsTheFrame());
  // A render reset: the screen is blank, and only a small part changes next.
  surface.Lose();
  RECT glyph{100, 100, 110, 110};
  background.FillRect(&glyph, RGB(255, 255, 255), 255);
  list->Invalidate(nullptr, &glyph);
  EXPECT_EQ(presenter->Present(false, true), 0);
  EXPECT_FALSE(surface.IsLost());
  EXPECT_EQ(surface.opens, 2);
  EXPECT_TRUE(ShowsTheFrame());
  EXPECT_EQ(dirty.Count(), 0);
  // The window's repaint after a reset shows it whole as well.
  surface.Lose();
  EXPECT_EQ(presenter->Restore(nullptr), 0);
  EXPECT_TRUE(ShowsTheFrame());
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

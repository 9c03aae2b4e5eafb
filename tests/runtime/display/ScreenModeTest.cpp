// The 800x600 mode search, switching to full screen and back, and what a
// refused switch leaves behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/headless/HeadlessDisplayModes.h"
#include "platform/headless/HeadlessPlatform.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/ScreenMode.h"
#include "runtime/display/ScreenSaverController.h"
#include "runtime/display/WindowPlacement.h"
#include "runtime/display/MainWindow.h"
#include "runtime/stores/quillmoFDParameters.h"

namespace {

using Mode = platform::DisplayMode;

// Fixture for all tests here: a headless platform with a created window, plus the settings and the
// window placement. The globals mainWindow, parameters and windowPlacement are plain pointers to
// objects that the fixture or the platform owns, so they hold good just between SetUp and
// TearDown.
class ScreenModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running side by side out of each other's
    // folder, which TearDown deletes whole.
    dir = std::filesystem::temp_directory_path() / ("screenmode-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    p = &platform::InstallHeadless(dir.string() + "/");
    p->TestWindow().Create("c", "t", 800, 600);
    p->TestWindow().displayMetrics.fixedFrameWidth = 3;
    p->TestWindow().displayMetrics.fixedFrameHeight = 3;
    p->TestWindow().displayMetrics.captionHeight = 20;
    // The outer size follows from the metrics above: 800 + 2 * 3 = 806 wide and 600 + 2 * 3 + 20 =
    // 626 high.
    p->TestWindow().Move(100, 50, 806, 626);
    mainWindow = p->window.get();
    settings = std::make_unique<quillmoFDParameters>(dir.string() + "/");
    parameters = settings.get();
    placement = std::make_unique<WindowPlacement>();
    windowPlacement = placement.get();
  }
  void TearDown() override {
    // Each global is cleared before the object behind it goes, so nothing can follow it to freed
    // memory.
    windowPlacement = nullptr;
    placement.reset();
    parameters = nullptr;
    settings.reset();
    mainWindow = nullptr;
    platform::Uninstall();
    std::filesystem::remove_all(dir);
  }
  platform::HeadlessDisplayModes& display() { return static_cast<platform::HeadlessDisplayModes&>(*p->displayModes); }

  std::filesystem::path dir;
  platform::HeadlessPlatform* p = nullptr;
  std::unique_ptr<quillmoFDParameters> settings;
  std::unique_ptr<WindowPlacement> placement;
};

TEST_F(ScreenModeTest, SearchPrefersTheDeepestDepthThenTheLowestRefreshThatPasses) {
  struct Case {
    std::vector<Mode> modes;
    // Positions in modes, counted from 0, whose mode test is refused.
    std::set<int> failing;
    int depth;
    uint32_t refresh;
  } cases[] = {
      {{{800, 600, 16, 60, 0}, {800, 600, 24, 75, 0}, {800, 600, 24, 60, 0}, {800, 600, 24, 70, 0}}, {}, 24, 60},
      {{{800, 600, 32, 75, 0}, {800, 600, 32, 60, 0}, {800, 600, 16, 50, 0}}, {1}, 32, 75},
      {{{800, 600, 32, 60, 0}, {800, 600, 32, 60, 1}}, {}, 32, 60},
      {{{1024, 768, 32, 60, 0}, {800, 600, 16, 60, 0}}, {}, 16, 60},
  };
  // In the first row 24 bits beats 16, and 60 Hz wins although 75 is listed before it. In the
  // second, position 1 (60 Hz) is refused, so 75 Hz at 32 bits is taken rather than 50 Hz at 16.
  // The third has two equal modes, told apart by their flags alone.
  for (const Case& c : cases) {
    display().modes = c.modes;
    display().failingTests = c.failing;
    ScreenMode modes;
    EXPECT_TRUE(modes.ModeAvailable());
    EXPECT_EQ(modes.SearchDepth(), c.depth);
    EXPECT_EQ(modes.FullScreenMode().refreshRate, c.refresh);
    EXPECT_EQ(modes.FullScreenMode().flags, 0u);  // of equal rates the first listed
  }
  // The search wants exactly 800x600: a larger mode is no substitute, and the depth then reads -1.
  display().modes = {{1024, 768, 32, 60, 0}, {640, 480, 32, 60, 0}};
  ScreenMode none;
  EXPECT_FALSE(none.ModeAvailable());
  EXPECT_EQ(none.SearchDepth(), -1);
}

TEST_F(ScreenModeTest, NoModeShowsTheMessageAndChangesNothing) {
  display().modes = {{1024, 768, 32, 60, 0}};
  ScreenMode modes;
  modes.Toggle();
  // An assertion that stops the test, since the next line indexes the first entry.
  ASSERT_EQ(p->TestDialogs().shown.size(), 1u);
  EXPECT_EQ(p->TestDialogs().shown[0].caption, "Zavell");
  EXPECT_FALSE(display().fullScreen);
  // A refused switch is not recorded as full screen.
  EXPECT_FALSE(settings->GetScreenMode());
}

TEST_F(ScreenModeTest, RefusedDisplaySwitchChangesNothing) {
  struct Case {
    const char* name;
    bool refuseSwitch, refuseAfterMove;
  } cases[] = {{"refused at once", true, false}, {"refused after the window went to the corner", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs an untouched platform, window and settings. The calls stay balanced with
    // those of the test framework: this TearDown undoes the latest SetUp, and the framework's own
    // undoes the last one made here.
    ScreenModeTest::TearDown();
    ScreenModeTest::SetUp();
    ScreenSaverController saver;
    ScreenMode modes;
    display().refuseSwitch = c.refuseSwitch;
    display().refuseAfterMove = c.refuseAfterMove;
    modes.Toggle();
    EXPECT_FALSE(settings->GetScreenMode());
    EXPECT_FALSE(modes.DisplayChanged());
    // The starting rectangle, corner plus size: 100 + 806 = 906 and 50 + 626 = 676. In the second
    // row the window had already been moved, so it has to be put back.
    const RECT r = p->TestWindow().GetWindowRect();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 906);
    EXPECT_EQ(r.bottom, 676);
    EXPECT_EQ(placement->Count(), 0);
    EXPECT_TRUE(p->TestScreenSaver().enabled);
  }
}

TEST_F(ScreenModeTest, TheScreenSaverIsOffInFullScreenOnlyAndBackAsFoundAfterwards) {
  for (bool foundEnabled : {true, false}) {
    SCOPED_TRACE(foundEnabled ? "found enabled" : "found disabled");
    p->TestScreenSaver().enabled = foundEnabled;
    p->TestScreenSaver().switches.clear();
    {
      // Declared before modes, so it is destroyed after it, and the check behind the block sees
      // what its destructor restored.
      ScreenSaverController saver;
      screenSaverController = &saver;
      ScreenMode modes;
      modes.Toggle();
      EXPECT_FALSE(p->TestScreenSaver().enabled);
      modes.Toggle();
      EXPECT_EQ(p->TestScreenSaver().enabled, foundEnabled);
      // A third switch, so that the block ends in full screen and the restoring is tested from
      // there.
      modes.Toggle();
      EXPECT_FALSE(p->TestScreenSaver().enabled);
      screenSaverController = nullptr;
    }
    // The way out puts back what was found, full screen or not.
    EXPECT_EQ(p->TestScreenSaver().enabled, foundEnabled);
    // The settings outlive the block and were last told of full screen; the next round has to
    // start windowed.
    settings->SetScreenMode(false);
  }
}

// The frame as the screen shows it in full screen, through the real presenter.
class FullScreenPicture : public ScreenModeTest {
 protected:
  void SetUp() override {
    ScreenModeTest::SetUp();
    list = std::make_unique<LayerList>();
    layerList = list.get();
    dirtyRectList = &dirty;
    frameImage = &frame;
    presenter = std::make_unique<CDirectDraw>();
    directDraw = presenter.get();
    // Comes after the globals for the layers, the dirty rectangles, the frame and the presenter
    // are set, and after the base SetUp has made the window it is given.
    ASSERT_TRUE(InitGraphics(mainWindow));
    // A picture whose every corner differs.
    background.ClearToColor(RGB(10, 20, 30));
    // Red and green come from the position, as in 796 / 4 = 199 and 596 / 4 = 149, so a shifted,
    // cropped or mirrored frame cannot compare equal.
    for (const RECT& r : {RECT{0, 0, 4, 4}, RECT{796, 0, 800, 4}, RECT{0, 596, 4, 600}, RECT{796, 596, 800, 600}})
      background.FillRect(&r, RGB(uint8_t(r.left / 4), uint8_t(r.top / 4), 200), 255);
    backgroundLayer = std::make_unique<Layer>(&background);
    list->Add(backgroundLayer.get());
  }
  void TearDown() override {
    // The layer goes first, while the list that was given its raw pointer still exists.
    backgroundLayer.reset();
    directDraw = nullptr;
    presenter.reset();
    frameImage = nullptr;
    dirtyRectList = nullptr;
    layerList = nullptr;
    list.reset();
    ScreenModeTest::TearDown();
  }
  bool ScreenShowsTheFrame() {
    // The sizes are compared first, so memcmp cannot read past the shorter buffer.
    const std::vector<uint8_t>& shown = p->TestSurface().Shown();
    return shown.size() == frame.Size() && std::memcmp(shown.data(), frame.Bits(), frame.Size()) == 0;
  }

  DirtyRectList dirty;
  std::unique_ptr<LayerList> list;
  CImage frame;
  std::unique_ptr<CDirectDraw> presenter;
  CImage background{800, 600, 32};
  std::unique_ptr<Layer> backgroundLayer;
};

TEST_F(FullScreenPicture, ADesktopLargerThanTheModeShowsTheWholeFrame) {
  struct Case {
    const char* name;
    int modeNumber;  // -1: the searched 800x600 mode
    // Where the frame starts when centred: (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84.
    int offsetX, offsetY;
  } cases[] = {{"800x600", -1, 0, 0}, {"1024x768 named by the settings", 4, 112, 84}};
  // Appended behind modes 0 to 3, which makes it the number 4 named above.
  display().modes.push_back({1024, 768, 32, 60, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings->fullScreenMode = c.modeNumber;
    ScreenMode modes;
    if (c.modeNumber >= 0) modes.SetDefaultScreenMode(c.modeNumber);
    // The desktop is 1280x1024 before the switch and stays so in its metrics.
    ASSERT_EQ(p->TestWindow().GetDisplayMetrics().screenWidth, 1280);
    ASSERT_TRUE(modes.SetFullScreen(true));
    presenter->Present(true, true);
    EXPECT_EQ(presenter->FullScreenOffset().x, c.offsetX);
    EXPECT_EQ(presenter->FullScreenOffset().y, c.offsetY);
    EXPECT_TRUE(ScreenShowsTheFrame());
    // A change in a corner reaches the screen at the same frame position.
    RECT r{796, 596, 800, 600};
    background.FillRect(&r, RGB(255, 255, 255), 255);
    list->Invalidate(nullptr, &r);
    presenter->Present(false, true);
    // The last pixel of the frame, inside the rectangle because its right and bottom edges are
    // exclusive. The position is the same in both rows, whatever the offset.
    EXPECT_EQ(p->TestSurface().ShownAt(799, 599), 0xFFFFFFFFu);
    EXPECT_TRUE(ScreenShowsTheFrame());
    ASSERT_TRUE(modes.SetFullScreen(false));
    presenter->Present(true, true);
    EXPECT_TRUE(ScreenShowsTheFrame());
  }
}

TEST_F(ScreenModeTest, FullScreenAndBackPutsTheWindowWhereItWas) {
  ScreenMode modes;
  modes.Toggle();
  EXPECT_TRUE(settings->GetScreenMode());
  EXPECT_TRUE(modes.DisplayChanged());
  ASSERT_EQ(display().entered.size(), 1u);
  EXPECT_EQ(display().entered[0].width, 800);
  // With the window moved away, the place checked below can come just from what was remembered
  // before the switch.
  p->TestWindow().Move(0, 0, 800, 600);  // what full screen did to it
  modes.Toggle();
  EXPECT_FALSE(settings->GetScreenMode());
  EXPECT_FALSE(display().fullScreen);
  const RECT r = p->TestWindow().GetWindowRect();
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right - r.left, GetFramedWindowWidth());
  EXPECT_EQ(r.bottom - r.top, 626);
}

TEST_F(ScreenModeTest, BackToTheWindowWhenTheDisplayWasNeverChangedKeepsThePlace) {
  ScreenMode modes;
  settings->SetScreenMode(true);  // recorded, but never switched
  // Going back succeeds with nothing to undo: the setting alone must not make it leave a mode that
  // was not entered.
  EXPECT_TRUE(modes.SetFullScreen(false));
  EXPECT_EQ(display().leaveCount, 0);
  EXPECT_EQ(p->TestWindow().GetWindowRect().left, 100);
}

TEST_F(ScreenModeTest, DestroyedWindowIsNeverTouched) {
  // Held by pointer so that its destructor can be run at a chosen moment, after the window is
  // gone.
  auto modes = std::make_unique<ScreenMode>();
  modes->Toggle();
  ASSERT_TRUE(display().fullScreen);
  // The way out: full screen is left while the window exists, the setting kept.
  modes->LeaveForExit();
  EXPECT_FALSE(display().fullScreen);
  EXPECT_TRUE(settings->GetScreenMode());
  p->TestWindow().Destroy();
  mainWindow = nullptr;
  // Counted after the destruction, so any show command from the refused switch or from the
  // destructor would raise it.
  const size_t shows = p->TestWindow().showCommands.size();
  EXPECT_FALSE(modes->SetFullScreen(true));
  modes.reset();
  EXPECT_EQ(p->TestWindow().showCommands.size(), shows);
  EXPECT_EQ(display().entered.size(), 1u);
}

TEST_F(ScreenModeTest, ChosenDriverModeReplacesTheSearchedOneOnlyWhenItFits) {
  ScreenMode modes;
  modes.SetDefaultScreenMode(0);  // 1280 x 1024
  EXPECT_TRUE(modes.ModeAvailable());
  EXPECT_EQ(modes.FullScreenMode().width, 1280);
  // An unfit choice does not fall back to the searched mode, even though one was available before.
  modes.SetDefaultScreenMode(3);  // 640 x 480 would cut the frame off
  EXPECT_FALSE(modes.ModeAvailable());
  // A number past the end of the list counts as no mode.
  modes.SetDefaultScreenMode(99);
  EXPECT_FALSE(modes.ModeAvailable());
}

}  // namespace

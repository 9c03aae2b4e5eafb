// The start steps of the frame: the system report, the forced full screen of a
// small desktop, and the screen mode the settings record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/headless/HeadlessDisplayModes.h"
#include "platform/headless/HeadlessPlatform.h"
#include "runtime/stores/Parameters.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/frame/SystemReport.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "tests/support/IdleScene.h"

namespace {

// Gives every test a program folder of its own with archives and a save folder, and a headless
// platform pointing at it. The program under test makes its own settings object, so the two sides
// meet through the files in "save".
class StartStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep simultaneous runs out of each other's folders.
    dir = std::filesystem::temp_directory_path() /
          ("startsteps-" + std::to_string(getpid()) + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same name may have left.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "save");
    // The archives the build made, so that the start gets past opening them.
    for (const auto& entry : std::filesystem::directory_iterator(QUILLMO_BINARY_DIR))
      if (entry.path().extension() == ".paz") std::filesystem::create_symlink(entry.path(), dir / entry.path().filename());
    p = &platform::InstallHeadless(dir.string() + "/");
    // What the program reads at start; it makes its own settings object.
    settings = std::make_unique<quillmoFDParameters>(dir.string() + "/save/");
    IdleScene::InstallAsTitleMenu();
  }
  void TearDown() override {
    settings.reset();
    // The scenes are released while the platform is still installed, and the folder is removed
    // last.
    ResetSceneDriver();
    makeMainMenuScene = nullptr;
    platform::Uninstall();
    std::filesystem::remove_all(dir);
  }
  std::string Report() {
    // Binary mode keeps the bytes as written. A missing report reads as an empty string.
    std::ifstream in(dir / "report.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs the program until its first idle pass, then closes it with Yes.
  int RunAndClose() {
    p->TestWindow().whenEmpty = [this](platform::HeadlessWindow& w) {
      w.whenEmpty = nullptr;
      // Sampled during the run, because the program leaves full screen on its way out and a check
      // after WinMain would come too late.
      seenWhileRunning = parameters != nullptr && parameters->GetScreenMode();
      fullWhileRunning = static_cast<platform::HeadlessDisplayModes&>(*p->displayModes).fullScreen;
      // The answer must be waiting before the close message is handled, since that message brings
      // up the question.
      p->TestDialogs().answers.push_back(IDYES);
      w.Script(WM_CLOSE);
    };
    return WinMain(SW_SHOWNORMAL);
  }
  // The screen mode the program left in "sysparams.txt".
  bool SavedScreenMode() { return quillmoFDParameters(dir.string() + "/save/").GetScreenMode(); }

  std::filesystem::path dir;
  platform::HeadlessPlatform* p = nullptr;
  std::unique_ptr<quillmoFDParameters> settings;
  // The mode in the program's settings during the run, as opposed to fullWhileRunning, which is
  // the state of the display itself.
  bool seenWhileRunning = false;
  bool fullWhileRunning = false;
};

TEST_F(StartStepsTest, ReportIsWrittenOnceInSectionOrderAndLeftAloneAfterwards) {
  RunAndClose();
  const std::string report = Report();
  size_t at = 0;
  for (const char* part : {"Emberwick レポートファイル（システム Ver.1.37）\n", "● OS Version\n", "● メモリ容量\n",
                           "● プロセッサ\n", "● DirectDraw Devices\n", "　　Headless display, headless\n",
                           "● DirectSound Devices\n", "● 描画能力\n", "テスト終了\n"}) {
    // Each search starts where the previous part was found, so a section that is present but out
    // of order is not found either.
    const size_t found = report.find(part, at);
    ASSERT_NE(found, std::string::npos) << part;
    at = found;
  }
  { std::ofstream(dir / "report.txt", std::ios::trunc) << "mine"; }
  // The stream above is closed at the end of its block, so "mine" is on disk before this run. An
  // existing report is not rewritten.
  RunAndClose();
  EXPECT_EQ(Report(), "mine");
}

TEST_F(StartStepsTest, ShiftHeldWritesNoReport) {
  p->TestWindow().keysDown.insert(VK_SHIFT);
  RunAndClose();
  EXPECT_FALSE(std::filesystem::exists(dir / "report.txt"));
}

TEST_F(StartStepsTest, FailedDeviceListsAreWrittenIntoTheReport) {
  auto& info = static_cast<platform::FixedSystemInfo&>(*p->systemInfo);
  info.videoListed = info.audioListed = false;
  // Called directly, without WinMain, so nothing has prepared the display and the report says that
  // DirectDraw is not initialised.
  WriteSystemReport("head\n");
  const std::string report = Report();
  // Searching backwards from position 0 can match only at the very start, so the heading must open
  // the report.
  EXPECT_EQ(report.rfind("head\n", 0), 0u);
  EXPECT_NE(report.find("　DirectDrawEnumerateEx() failed.\n"), std::string::npos);
  EXPECT_NE(report.find("DirectSoundEnumerate() failed.\n"), std::string::npos);
  EXPECT_NE(report.find("　DirectDrawが初期化されていません.\n\n"), std::string::npos);
}

TEST_F(StartStepsTest, RecordedFullScreenStartsInFullScreenAndIsLeftBeforeTheWindowGoes) {
  // Reaches the program through the settings file, which WinMain reads into an object of its own.
  settings->SetScreenMode(true);
  EXPECT_EQ(RunAndClose(), 0);
  EXPECT_TRUE(fullWhileRunning);
  EXPECT_FALSE(static_cast<platform::HeadlessDisplayModes&>(*p->displayModes).fullScreen);
  EXPECT_TRUE(SavedScreenMode());  // kept for the next start
}

TEST_F(StartStepsTest, RecordedFullScreenThatTheDisplayRefusesStartsInTheWindowAndSaysSo) {
  settings->SetScreenMode(true);
  static_cast<platform::HeadlessDisplayModes&>(*p->displayModes).refuseSwitch = true;
  RunAndClose();
  // After the refusal both the running settings and the saved file say window, so the next start
  // does not try full screen again.
  EXPECT_FALSE(seenWhileRunning);
  EXPECT_FALSE(SavedScreenMode());
}

TEST_F(StartStepsTest, DesktopTooSmallForTheFramedWindowAsksAndForcesFullScreen) {
  platform::DisplayMetrics& m = p->TestWindow().displayMetrics;
  // The picture alone would fit, but with the caption it needs 600 + 20 = 620 lines and the
  // desktop has 600.
  m.screenWidth = m.fullScreenClientWidth = 800;
  m.screenHeight = m.fullScreenClientHeight = 600;
  m.workArea = {0, 0, 800, 600};
  m.captionHeight = 20;
  // With No the start ends before the loop, and full screen must not have been recorded.
  p->TestDialogs().answers = {IDNO};
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_FALSE(SavedScreenMode());
  // Sets the answer to the size question. RunAndClose appends its own Yes for the close question
  // later, so the two are used in that order.
  p->TestDialogs().answers = {IDYES};
  RunAndClose();
  EXPECT_TRUE(seenWhileRunning);
  EXPECT_TRUE(fullWhileRunning);
  EXPECT_TRUE(forcedFullScreen);
}

TEST_F(StartStepsTest, TheWindowIsCentredInTheWorkAreaWithItsDecorations) {
  platform::DisplayMetrics& m = p->TestWindow().displayMetrics;
  // The area begins 24 lines down and is 1024 - 24 = 1000 high, so the offset has to be added
  // after centring.
  m.workArea = {0, 24, 1280, 1024};
  m.fixedFrameWidth = m.fixedFrameHeight = 3;
  m.captionHeight = 20;
  RECT placed{};
  p->TestWindow().whenEmpty = [&](platform::HeadlessWindow& w) {
    w.whenEmpty = nullptr;
    placed = w.GetWindowRect();
    p->TestDialogs().answers.push_back(IDYES);
    w.Script(WM_CLOSE);
  };
  WinMain(SW_SHOWNORMAL);
  // The frame adds 3 on each side and the caption 20: 800 + 6 = 806 wide and 600 + 6 + 20 = 626
  // high. That places the window at left 237 and top 24 + 187 = 211.
  EXPECT_EQ(placed.left, (1280 - 806) / 2);
  EXPECT_EQ(placed.top, 24 + (1000 - 626) / 2);
  EXPECT_EQ(placed.right - placed.left, 806);
  EXPECT_EQ(placed.bottom - placed.top, 626);
}

TEST_F(StartStepsTest, TheScreenSaverIsLeftToTheDesktopInAWindowAndOffInFullScreen) {
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "full screen" : "window");
    settings->SetScreenMode(full);
    bool enabledWhileRunning = false;
    // Leaves only the switches made by this round's start to be examined.
    p->TestScreenSaver().switches.clear();
    p->TestWindow().whenEmpty = [&](platform::HeadlessWindow& w) {
      w.whenEmpty = nullptr;
      enabledWhileRunning = p->TestScreenSaver().enabled;
      p->TestDialogs().answers.push_back(IDYES);
      w.Script(WM_CLOSE);
    };
    WinMain(SW_SHOWNORMAL);
    EXPECT_EQ(enabledWhileRunning, !full);
    EXPECT_TRUE(p->TestScreenSaver().enabled);  // as found, at exit
    if (!full) {
      // In a window the program may set the saver on again but must not turn it off even for a
      // moment, which the final state alone would not show.
      for (bool on : p->TestScreenSaver().switches) EXPECT_TRUE(on);
    }
    // The next round needs a platform without this round's state. The folder stays the same, so
    // the settings file is still found.
    p = &platform::InstallHeadless(dir.string() + "/");
  }
}

}  // namespace

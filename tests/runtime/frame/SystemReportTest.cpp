// The system report's sections against a headless machine whose facts are fixed.
#include "runtime/frame/SystemReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/headless/HeadlessPlatform.h"
#include "runtime/display/CDirectDraw.h"
#include "runtime/display/DirtyRectList.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "tests/support/TempDirectory.h"

namespace {

class SystemReportTest : public ::testing::Test {
 protected:
  // The runtime's globals only borrow these objects; the fixture owns them. They are set before
  // InitGraphics runs, and an ASSERT there stops the test body when graphics cannot start.
  void SetUp() override {
    p = &platform::InstallHeadless(dir.Dir());
    p->window->Create("c", "t", 800, 600);
    list = std::make_unique<LayerList>();
    layerList = list.get();
    dirtyRectList = &dirty;
    frame = std::make_unique<CImage>();
    effect = std::make_unique<Layer>();
    frameImage = frame.get();
    effectLayer = effect.get();
    presenter = std::make_unique<CDirectDraw>();
    directDraw = presenter.get();
    ASSERT_TRUE(InitGraphics(p->window.get()));
  }
  // The effect layer goes first, while layerList still points at a living list. directDraw and
  // layerList are cleared before their objects are destroyed, and the platform is uninstalled
  // last.
  void TearDown() override {
    effect.reset();
    directDraw = nullptr;
    presenter.reset();
    frameImage = nullptr;
    effectLayer = nullptr;
    dirtyRectList = nullptr;
    layerList = nullptr;
    list.reset();
    platform::Uninstall();
  }
  // The cast is unchecked and relies on the headless platform's systemInfo being a
  // FixedSystemInfo.
  platform::FixedSystemInfo& Info() { return static_cast<platform::FixedSystemInfo&>(*p->systemInfo); }
  std::string Report() {
    WriteSystemReport("head\n");
    return dir.Read("report.txt");
  }

  TempDirectory dir;
  platform::HeadlessPlatform* p = nullptr;
  DirtyRectList dirty;
  std::unique_ptr<LayerList> list;
  std::unique_ptr<CImage> frame;
  std::unique_ptr<Layer> effect;
  std::unique_ptr<CDirectDraw> presenter;
};

}  // namespace

TEST_F(SystemReportTest, FillRateComposesAndPresentsTheFrameTwentyTimes) {
  // Only the difference counts, so presents made while graphics were set up do not disturb the
  // figure.
  const int before = p->TestSurface().presents;
  const std::string report = Report();
  EXPECT_NE(report.find("　フィルレート(800x600, 20times) : "), std::string::npos);
  EXPECT_EQ(p->TestSurface().presents - before, 20);
}

TEST_F(SystemReportTest, MemoryFiguresComeFromThePlatformWithReclaimableCacheAsFree) {
  // In order: 8 GiB of memory with 6 free, then 2 GiB of page file with 1 free. Use is (8 - 6) / 8
  // = 25 percent, virtual memory 8 + 2 = 10 GiB = 10485760 KiB, and free virtual memory 6 + 1 = 7
  // GiB = 7340032 KiB.
  Info().memory = platform::MemoryStatus{uint64_t(8) << 30, uint64_t(6) << 30, uint64_t(2) << 30, uint64_t(1) << 30};
  const std::string report = Report();
  // The literals join into a single string, so the loop runs once and the whole section must
  // appear unbroken and in this order.
  for (const char* line : {"● メモリ容量\n"
                           "　現在のメモリ使用量 : 25 パーセント\n"
                           "　物理メモリ量 : 8388608 キロバイト\n"
                           "　空きメモリ量 : 6291456 キロバイト\n"
                           "　仮想メモリ量 : 10485760 キロバイト\n"
                           "　空き仮想メモリ量 : 7340032 キロバイト\n"
                           "　ページファイル : 2097152 キロバイト\n\n"})
    EXPECT_NE(report.find(line), std::string::npos) << report;
  // When the platform cannot read its memory facts the heading stays, followed directly by the
  // blank line that closes the section.
  Info().memoryRead = false;
  std::filesystem::remove(dir.File("report.txt"));
  ResetSystemReport(dir.File("report.txt"));
  EXPECT_NE(Report().find("● メモリ容量\n\n"), std::string::npos);
}

// A program folder the user cannot write to (a system-wide install, a disc)
// keeps no report: it goes into the user's data folder. Here the program
// folder's path runs through a file, which no user, root included, can write.
TEST_F(SystemReportTest, AProgramFolderThatCannotBeWrittenSendsTheReportToTheDataFolder) {
  std::filesystem::create_directories(dir.File("data"));
  std::ofstream(dir.File("shipped")) << "x";
  p->programDirectory = dir.File("shipped") + "/";
  p->dataDirectory = dir.File("data") + "/";
  WriteSystemReport("head\n");
  EXPECT_EQ(dir.Read("data/report.txt").rfind("head\n", 0), 0u);
  // With a writable program folder the next report lands there again, so the earlier detour to the
  // data folder is not remembered.
  p->programDirectory = dir.Dir();
  std::filesystem::remove(dir.File("data/report.txt"));
  WriteSystemReport("head\n");
  EXPECT_TRUE(std::filesystem::exists(dir.File("report.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("data/report.txt")));
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "runtime/display/ScreenSaverController.h"

namespace {

bool desktopSaver = true;
std::vector<bool> switched;

TEST(ScreenSaverController, PutsBackWhatItFound) {
  ScreenSaverController::queryEnabled = [] { return desktopSaver; };
  ScreenSaverController::setEnabled = [](bool on) { switched.push_back(on); };
  std::vector<std::string> lines;
  debug_output::SetSink([&](const std::string& line) { lines.push_back(line); });
  {
    ScreenSaverController controller;
    controller.SetActive(false);
  }
  ScreenSaverController::queryEnabled = nullptr;
  ScreenSaverController::setEnabled = nullptr;
  { ScreenSaverController withoutDesktop; }  // no switch: only the log line
  debug_output::SetSink(nullptr);
  EXPECT_EQ(switched, (std::vector<bool>{false, true}));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "ScreenSaverController::SetActive() : スクリーンセイバーは無効です.\n");
  EXPECT_EQ(lines[1], "ScreenSaverController::SetActive() : スクリーンセイバーは有効です.\n");
}

}  // namespace

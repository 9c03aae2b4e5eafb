/*
 * Checks that the controller notes the screen saver's state when built, switches it on request and
 * puts the noted state back when destroyed, with one debug line for each switch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "runtime/display/ScreenSaverController.h"

namespace {

TEST(ScreenSaverController, SwitchesTheDesktopAndPutsBackWhatItFound) {
  for (bool found : {true, false}) {
    platform::HeadlessPlatform& p = platform::InstallHeadless("./");
    p.TestScreenSaver().enabled = found;
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it is removed before lines goes out of scope.
    debug_output::SetSink([&](const std::string& line) { lines.push_back(line); });
    {
      ScreenSaverController controller;
      EXPECT_EQ(controller.WasEnabled(), found);
      controller.SetActive(false);
      EXPECT_FALSE(p.TestScreenSaver().enabled);
    }
    debug_output::SetSink(nullptr);
    EXPECT_EQ(p.TestScreenSaver().enabled, found);
    // The first entry is from SetActive, the second from the destructor, which switches even if
    // nothing differs: found disabled gives {false, false}.
    EXPECT_EQ(p.TestScreenSaver().switches, (std::vector<bool>{false, found}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ScreenSaverController::SetActive() : スクリーンセイバーは無効です.\n");
    EXPECT_EQ(lines[1], found ? "ScreenSaverController::SetActive() : スクリーンセイバーは有効です.\n"
                              : "ScreenSaverController::SetActive() : スクリーンセイバーは無効です.\n");
    platform::Uninstall();
  }
  // Without a platform only the line is written.
  ScreenSaverController alone;
  alone.SetActive(true);
}

}  // namespace

// The desktop's opener, played by a small script: it is started with the
// target as its one argument and never waited for; its end is collected by
// Poll and told with whether it opened the target (its exit code).
#include "platform/Opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/TempDir.h"

namespace {

class DesktopOpenerTest : public ::testing::Test {
 protected:
  // An opener that writes its arguments, waits until the file "go" appears,
  // and ends with the code in it.
  std::string Script() {
    const std::string path = dir.File("opener.sh");
    std::ofstream(path) << "#!/bin/sh\n"
                           "printf '%s|' \"$#\" \"$@\" > '" << dir.File("args") << "'\n"
                           "while [ ! -f '" << dir.File("go") << "' ]; do sleep 0.01; done\n"
                           "exit \"$(cat '" << dir.File("go") << "')\"\n";
    chmod(path.c_str(), 0755);
    return path;
  }
  void Go(int code) {
    std::ofstream(dir.File("go.tmp")) << code;
    std::rename(dir.File("go.tmp").c_str(), dir.File("go").c_str());
  }
  // Polls until the opener's end is told, for up to a minute of a busy machine.
  std::optional<bool> AwaitEnd(platform::DesktopOpener& opener, std::optional<bool>& told) {
    for (int i = 0; i < 6000 && !told; ++i) {
      opener.Poll();
      if (!told) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return told;
  }
  TempDir dir;
};

TEST_F(DesktopOpenerTest, StartsWithoutWaitingAndTellsTheEndOnAPoll) {
  for (const int code : {0, 3}) {
    std::remove(dir.File("go").c_str());
    std::remove(dir.File("args").c_str());
    platform::DesktopOpener opener(Script());
    std::optional<bool> told;
    // Returns while the opener still runs: it waits for "go", which comes only later.
    ASSERT_TRUE(opener.Open("/help/quillmoFD.chm; rm -rf x", [&](bool opened) { told = opened; }));
    EXPECT_EQ(opener.Running(), 1u);
    opener.Poll();
    EXPECT_FALSE(told.has_value());
    Go(code);
    ASSERT_TRUE(AwaitEnd(opener, told).has_value()) << "exit " << code;
    EXPECT_EQ(*told, code == 0);
    EXPECT_EQ(opener.Running(), 0u);
    // One argument, as given: no shell read it.
    std::ifstream args(dir.File("args"));
    std::string line;
    std::getline(args, line);
    EXPECT_EQ(line, "1|/help/quillmoFD.chm; rm -rf x|");
  }
}

TEST_F(DesktopOpenerTest, AnOpenerThatCannotStartOrATargetLikeAnOptionIsRefused) {
  platform::DesktopOpener missing(dir.File("no-such-opener"));
  bool called = false;
  EXPECT_FALSE(missing.Open("/a", [&](bool) { called = true; }));
  missing.Poll();
  EXPECT_FALSE(called);
  platform::DesktopOpener opener(Script());
  EXPECT_FALSE(opener.Open("--help"));
  EXPECT_FALSE(opener.Open(""));
  EXPECT_EQ(opener.Running(), 0u);
}

}  // namespace

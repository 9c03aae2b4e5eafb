// The wallpaper through the desktop portal on a private session bus, with
// the stand-in portal answering: each answer becomes its outcome, the portal
// gets the saved file itself, and without a portal the file stays saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sdl/PortalDesktopWallpaper.h"
#include "tests/support/TempDir.h"

// Handed to each spawned program, so a child sees the variables as they stand when it is started.
extern char** environ;

namespace {

using platform::WallpaperResult;

// The arguments are taken by value because argv needs writable pointers into strings that live
// until the call returns; the null ends the list. posix_spawnp returns an error number rather than
// setting errno, and any failure becomes -1.
pid_t Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// The early return matters: kill with -1 would signal every process it may, and with 0 the test's
// own group. Setting the pid to -1 after the wait makes a second Stop do nothing.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// Looks up to 100 times, 20 ms apart, so it gives up after about two seconds.
bool WaitFor(const std::string& path) {
  for (int i = 0; i < 100; ++i) {
    if (std::filesystem::exists(path)) return true;
    usleep(20000);
  }
  return false;
}

class Portal : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string stand = std::string(QUILLMO_BINARY_DIR) + "/tests/e2e/stand_in_portal";
    if (!std::filesystem::exists(stand)) GTEST_SKIP() << "no stand-in portal built";
    std::ofstream(dir.File("bus.conf"))
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:path="
        << dir.File("bus")
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
           "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    // With --nofork the daemon stays the very process that was spawned, so daemon_ is the pid that
    // Stop must end. The appearance of its socket file then shows that it has started.
    daemon_ = Spawn({"dbus-daemon", "--config-file=" + dir.File("bus.conf"), "--nofork", "--nopidfile"});
    if (daemon_ <= 0 || !WaitFor(dir.File("bus"))) GTEST_SKIP() << "no dbus-daemon";
    // Both variables must be set before StartPortal and Install, which have to find the private
    // bus and keep the saved pictures inside the temporary folder.
    Save("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.File("bus")).c_str());
    Save("XDG_PICTURES_DIR", dir.File("Pictures").c_str());
    standIn_ = stand;
  }
  void TearDown() override {
    Stop(portal_);
    Stop(daemon_);
    for (auto& [name, value] : saved_) value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
  }
  // Notes the old value before overwriting it, with an empty string standing for an unset
  // variable; TearDown puts it back.
  void Save(const char* name, const char* value) {
    const char* now = std::getenv(name);
    saved_.push_back({name, now ? now : ""});
    setenv(name, value, 1);
  }
  void StartPortal(int answer, unsigned delayMs = 0, int rogue = -1) {
    Stop(portal_);
    portal_ = Spawn({standIn_, dir.File("portal.log"), std::to_string(answer), std::to_string(delayMs),
                     std::to_string(rogue)});
    ASSERT_GT(portal_, 0);
    usleep(300000);  // until it owns its name
  }
  // A log that was never written reads as an empty string, which the last test relies on.
  std::string PortalLog() {
    std::ifstream in(dir.File("portal.log"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TempDir dir;
  std::string standIn_;
  pid_t daemon_ = -1, portal_ = -1;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(Portal, EachAnswerIsItsOutcomeAndThePortalGetsTheSavedFile) {
  const std::vector<uint8_t> bitmap{'B', 'M', 7, 7, 7, 7};
  struct Case {
    int answer;
    WallpaperResult::Outcome outcome;
  };
  for (const Case c : {Case{0, WallpaperResult::kSet}, Case{1, WallpaperResult::kDeclined},
                       Case{2, WallpaperResult::kSavedOnly}}) {
    SCOPED_TRACE(c.answer);
    StartPortal(c.answer);
    const WallpaperResult r = platform::PortalDesktopWallpaper().Install(bitmap, "wall.bmp");
    EXPECT_EQ(r.outcome, c.outcome) << r.error;
    EXPECT_EQ(r.path, dir.File("Pictures") + "/wall.bmp");
  }
  const std::string log = PortalLog();
  EXPECT_NE(log.find("bytes=6 magic=BM set-on=background show-preview=true"), std::string::npos) << log;

  // Only the portal ends while the bus keeps running, so the error must speak of a missing portal,
  // and the file must be saved all the same.
  Stop(portal_);
  const WallpaperResult none = platform::PortalDesktopWallpaper().Install(bitmap, "wall.bmp");
  EXPECT_EQ(none.outcome, WallpaperResult::kSavedOnly);
  EXPECT_NE(none.error.find("no wallpaper portal"), std::string::npos) << none.error;
  EXPECT_TRUE(std::filesystem::exists(none.path));
}

// Another program on the bus answering first on the request's path is not
// the portal; the window is kept answering while the dialog is open, and the
// portal learns which window the dialog belongs to.
TEST_F(Portal, OnlyThePortalsOwnAnswerCountsAndTheWindowKeepsAnswering) {
  StartPortal(0, 600, 1);
  platform::PortalDesktopWallpaper portal;
  portal.parentWindow = [] { return std::string("x11:4a00007"); };
  int pumps = 0;
  // 600 ms in slices of 50 ms make 12 calls; the check below asks for half of them, leaving room
  // for a slow machine.
  portal.whileWaiting = [&] { ++pumps; };
  const WallpaperResult r = portal.Install({'B', 'M', 1}, "wall.bmp");
  EXPECT_EQ(r.outcome, WallpaperResult::kSet) << r.error;
  // 600 ms of dialog in slices of at most 50 ms.
  EXPECT_GE(pumps, 6);
  EXPECT_NE(PortalLog().find("parent='x11:4a00007'"), std::string::npos) << PortalLog();
}

TEST_F(Portal, NothingReachesThePortalWhenTheFileCannotBeSaved) {
  StartPortal(0);
  std::filesystem::create_directories(dir.File("Pictures"));
  // The link's target does not exist, so a save that followed the link would create elsewhere.bmp.
  // Install must refuse instead, and the empty log shows that the portal was not asked.
  std::filesystem::create_symlink(dir.File("elsewhere.bmp"), dir.File("Pictures") + "/wall.bmp");
  const WallpaperResult r = platform::PortalDesktopWallpaper().Install({'B', 'M'}, "wall.bmp");
  EXPECT_EQ(r.outcome, WallpaperResult::kNotSaved);
  EXPECT_FALSE(std::filesystem::exists(dir.File("elsewhere.bmp")));
  EXPECT_EQ(PortalLog(), "");
}

}  // namespace

/*
 * Runs WinMain from start to finish on a headless platform and checks how the start went by the
 * dialogs shown, the log, the window and the files left behind. Each test first arranges the
 * platform's lock, dialogs, window or surface, or the program folder, and only then calls WinMain.
 * A start that succeeds stays in the message loop, so such a test must also set up a close
 * beforehand. Failed starts return 0 as well, so the result alone never tells the two apart.
 */
#include <unistd.h>

#include <sys/stat.h>

#include <functional>
#include <set>
#include <string>

#include "platform/FolderLock.h"
#include "runtime/base/StringTable.h"
#include "runtime/frame/quillmoFD.h"
#include "tests/support/HeadlessProgram.h"

namespace {

using platform::HeadlessPlatform;

class StartSequenceTest : public HeadlessProgram {};

// One way for a start to fail. The arrange step receives a newly installed platform and a program
// folder without "save"; entry and icon describe the one message expected afterwards.
struct StartFailure {
  const char* name;
  std::function<void(HeadlessPlatform&, const std::filesystem::path&)> arrange;
  UINT entry;  // 0: no message
  // Compared with the icon bits alone, so 0 stands for a message without an icon. It is not looked
  // at when entry is 0.
  UINT icon;
};

TEST_F(StartSequenceTest, FailedStartsShowTheirMessageAndEndWithZero) {
  // Held by "another copy" whose runtime folder, and so instance lock, is its own.
  platform::FolderLock otherCopy;
  // The rows about the save directory block it by name: a plain file called "save" stands where
  // the folder should be made, and a folder called "test.tst" takes the name of the write probe.
  // Two lock results and a save folder held by another copy all lead to the same warning.
  const StartFailure failures[] = {
      {"another copy whose window cannot be reached",
       [](HeadlessPlatform& q, const std::filesystem::path&) { q.TestLock().forcedResult = platform::InstanceLockResult::AlreadyRunning; },
       IDS_RUNNING_ELSEWHERE, MB_ICONWARNING},
      {"lock refused for lack of access",
       [](HeadlessPlatform& q, const std::filesystem::path&) { q.TestLock().forcedResult = platform::InstanceLockResult::AccessDenied; },
       IDS_RUNNING_ELSEWHERE, MB_ICONWARNING},
      {"another copy runs on the same save folder",
       [this, &otherCopy](HeadlessPlatform&, const std::filesystem::path& dir) {
         CloseWhenIdle();  // should the copy start after all
         // The loop has just removed the folder, and the lock needs it to exist.
         std::filesystem::create_directories(dir / "save");
         // A failed ASSERT leaves only this lambda, so WinMain would still run; the close set up
         // above then ends it.
         ASSERT_EQ(otherCopy.Acquire((dir / "save").string() + "/"), platform::FolderLockResult::kAcquired);
       },
       IDS_RUNNING_ELSEWHERE, MB_ICONWARNING},
      {"save directory cannot be created",
       [](HeadlessPlatform&, const std::filesystem::path& dir) { std::FILE* f = std::fopen((dir / "save").c_str(), "w"); std::fclose(f); },
       IDS_SAVE_DIRECTORY_FAILED, MB_ICONERROR},
      {"save directory cannot be written",
       [](HeadlessPlatform&, const std::filesystem::path& dir) { std::filesystem::create_directories(dir / "save" / "test.tst"); },
       IDS_SAVE_DIRECTORY_FAILED, MB_ICONERROR},
      {"screen smaller than the frame, answered No",
       [](HeadlessPlatform& q, const std::filesystem::path&) {
         // Smaller than the 800 by 600 picture in both directions, which brings up the question
         // answered with No below.
         q.TestWindow().displayMetrics.screenWidth = 640;
         q.TestWindow().displayMetrics.screenHeight = 480;
         q.TestDialogs().answers = {IDNO};
       },
       IDS_SCREEN_TOO_SMALL, 0},
      {"window cannot be created",
       [](HeadlessPlatform& q, const std::filesystem::path&) { q.TestWindow().failCreate = true; }, 0, 0},
      {"presenter surface refused",
       [](HeadlessPlatform& q, const std::filesystem::path&) { q.TestSurface().refuseOpen = true; },
       IDS_GRAPHICS_FAILED, MB_ICONERROR},
  };
  for (const StartFailure& f : failures) {
    SCOPED_TRACE(f.name);
    // Each row gets a new platform, so results forced for one row do not reach the next. The
    // pointer p must be taken anew, as the helpers work through it.
    p = &platform::InstallHeadless(directory.string() + "/");
    // Depending on the row before, "save" may be a file, a folder or absent; remove_all copes with
    // each. It has to come before arrange, which may create the entry again.
    std::filesystem::remove_all(directory / "save");
    f.arrange(*p, directory);
    EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
    auto& shown = p->TestDialogs().shown;
    if (f.entry == 0) {
      // A window that cannot be created ends the start without any dialog.
      EXPECT_TRUE(shown.empty());
    } else {
      // Stops here on a wrong count, because the lines below read the first entry.
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text, LoadStringResource(f.entry));
      EXPECT_EQ(shown[0].caption, "Emberwick");
      // The mask leaves out the button flags, so a question and a plain notice can share this
      // check.
      EXPECT_EQ(shown[0].flags & MB_ICONMASK, f.icon);
    }
    // No scene was started and nothing is left running.
    EXPECT_FALSE(Logged("shutdownProc() is called.\n"));
    EXPECT_FALSE(p->TestWindow().IsCreated());
    EXPECT_TRUE(p->TestWindow().timers.empty());
    EXPECT_EQ(currentScene, nullptr);
    EXPECT_EQ(nextScene, nullptr);
    // Frees the save folder before the next row deletes it. Rows that never took the lock pass
    // through here too.
    otherCopy.Release();
    // Logged would otherwise find lines from an earlier row.
    log.Clear();
  }
  std::filesystem::remove_all(directory / "save");
}

TEST_F(StartSequenceTest, AMissingArchiveStopsWithEntry110AfterOpeningTheOnesBefore) {
  // The archives are opened in a fixed order, and this one comes between "bg" and "sys".
  std::filesystem::remove(directory / "st.paz");
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  auto& shown = p->TestDialogs().shown;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, LoadStringResource(110));
  EXPECT_EQ(shown[0].flags & MB_ICONMASK, MB_ICONERROR);
  const std::string base = directory.string() + "/";
  // In the log "bg" is number 2, "st" 3 and "sys" 4. The absent line for 4 shows that opening
  // stops at the first failure.
  EXPECT_TRUE(Logged("archive file open succeed : 2 : " + base + "bg\n"));
  EXPECT_TRUE(Logged("archive file open failed : 3 : " + base + "st\n"));
  EXPECT_FALSE(Logged("archive file open failed : 4 : " + base + "sys\n"));
  EXPECT_FALSE(p->TestWindow().IsCreated());
}

TEST_F(StartSequenceTest, ASecondCopyRaisesTheFirstAndEndsWithoutAMessage) {
  // The first copy: its own platform, holding the lock with its window minimised.
  HeadlessPlatform first;
  first.TestWindow().Create("class", "Emberwick", 800, 600);
  // Minimised, so that being restored by the second copy can be seen.
  first.TestWindow().Show(SW_MINIMIZE);
  // This must be the name WinMain asks for; under another name the copy started below would take
  // itself for the first.
  ASSERT_EQ(first.TestLock().Acquire("Zavell emberwicklantern for Windows"), platform::InstanceLockResult::Acquired);

  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_TRUE(p->TestDialogs().shown.empty());
  EXPECT_FALSE(p->TestWindow().IsCreated());
  // The second copy asks once for activation. The first window is then restored, brought to the
  // front and given a paint message, without a part played by its own loop.
  EXPECT_EQ(first.TestLock().activationRequests, 1);
  EXPECT_FALSE(first.TestWindow().IsMinimized());
  EXPECT_EQ(first.TestWindow().broughtToFront, 1);
  ASSERT_FALSE(first.TestWindow().posted.empty());
  EXPECT_EQ(first.TestWindow().posted.back().message, WM_PAINT);
}

TEST_F(StartSequenceTest, AFailedLockOrASmallScreenAnsweredYesGoesOn) {
  // Unlike AlreadyRunning and AccessDenied, the plain Failed result of the lock does not end the
  // start.
  const std::function<void(HeadlessPlatform&)> arrangements[] = {
      [](HeadlessPlatform& q) { q.TestLock().forcedResult = platform::InstanceLockResult::Failed; },
      [](HeadlessPlatform& q) {
        q.TestWindow().displayMetrics.screenWidth = 640;
        q.TestDialogs().answers = {IDYES};
      },
  };
  for (const auto& arrange : arrangements) {
    p = &platform::InstallHeadless(directory.string() + "/");
    arrange(*p);
    CloseWhenIdle();
    EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
    // A refused start would return 0 too; one destroyed window proves that this one got as far as
    // creating it.
    EXPECT_EQ(p->TestWindow().destroyCount, 1);
  }
}

TEST_F(StartSequenceTest, AGoodStartShowsTheFrameWindowAndPreparesTheSaveDirectory) {
  p->TestWindow().displayMetrics.workArea = {0, 0, 1280, 1000};
  // The checks inside the closure would pass unnoticed if it never ran, so the flag is tested
  // after WinMain.
  bool checkedWhileRunning = false;
  p->TestWindow().whenEmpty = [&](platform::HeadlessWindow& w) {
    w.whenEmpty = nullptr;
    checkedWhileRunning = true;
    EXPECT_EQ(w.className, "QuillmereFD - Zavell/QX");
    EXPECT_EQ(w.title, "Emberwick");
    EXPECT_EQ(w.clientWidth, 800);
    EXPECT_EQ(w.clientHeight, 600);
    EXPECT_TRUE(w.IsVisible());
    EXPECT_FALSE(w.textInputEnabled);
    // The window is centred in the work area: (1280 - 800) / 2 = 240 and (1000 - 600) / 2 = 200.
    // No decorations are set here, so the client size is the whole size.
    const RECT r = w.GetWindowRect();
    EXPECT_EQ(r.left, 240);
    EXPECT_EQ(r.top, 200);
    // The call to at throws if timer 1 was never set, so the line checks its presence as well as
    // its 100 ms.
    EXPECT_EQ(w.timers.at(1), 100u);
    EXPECT_TRUE(p->TestSurface().IsOpen());
    EXPECT_EQ(p->TestSurface().width, 800);
    EXPECT_EQ(p->TestSurface().height, 600);
    ConfirmedClose(w);
  };
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_TRUE(checkedWhileRunning);
  EXPECT_TRUE(std::filesystem::is_directory(directory / "save"));
  // The write probe must be gone again once the directory has been found writable.
  EXPECT_FALSE(std::filesystem::exists(directory / "save" / "test.tst"));
  EXPECT_TRUE(Logged("WinMain : SaveDirectory = " + directory.string() + "/save/\n"));
  // Only the close question was asked.
  ASSERT_EQ(p->TestDialogs().shown.size(), 1u);
  EXPECT_EQ(p->TestDialogs().shown[0].flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_GT(p->TestSurface().presents, 0);
  // The frame shown is the cleared picture.
  EXPECT_EQ(p->TestSurface().Shown(), std::vector<uint8_t>(800 * 600 * 4, 0));

  // An existing, writable save directory is used as it is; a named pipe left
  // under the probe's name neither holds the start nor stays.
  ASSERT_EQ(mkfifo((directory / "save" / "test.tst").c_str(), 0600), 0);
  CloseWhenIdle();
  log.Clear();
  // The platform is kept for the second run, so its dialog list has to be emptied for the count to
  // cover that run alone.
  p->TestDialogs().shown.clear();
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_EQ(p->TestDialogs().shown.size(), 1u);
  // symlink_status looks at the entry itself and does not follow a link, so nothing at all may
  // remain under the name.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(directory / "save" / "test.tst")));
}

// The program folder holds what ships; what the program writes for its user
// goes to the user's data folder, made with every folder missing above it,
// for the user alone. The report stays beside the program where it can.
TEST_F(StartSequenceTest, TheUsersFilesGoToTheDataFolderAndTheProgramFolderGetsOnlyTheReport) {
  const std::filesystem::path data = directory / "home" / ".local" / "share" / "quillmoFD";
  // Only "home" exists beforehand; ".local", "share" and "quillmoFD" are left for the program to
  // make.
  std::filesystem::create_directories(directory / "home");
  p = &platform::InstallHeadless(directory.string() + "/", data.string() + "/");
  // Names in the program folder before the run, compared with those after it. Comparing whole sets
  // catches a file that vanished as well as one that was added.
  std::set<std::string> shipped;
  for (const auto& e : std::filesystem::directory_iterator(directory)) shipped.insert(e.path().filename().string());
  CloseWhenIdle();
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_TRUE(Logged("WinMain : SaveDirectory = " + data.string() + "/\n"));
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "sysparams.txt"));
  for (const std::filesystem::path& made : {data.parent_path().parent_path(), data.parent_path(), data}) {
    struct stat st;
    ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
    // The mask strips the file type from the mode and leaves the permission bits, which must be
    // exactly 0700 for each of the three folders.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
  std::set<std::string> now;
  for (const auto& e : std::filesystem::directory_iterator(directory)) now.insert(e.path().filename().string());
  shipped.insert("report.txt");
  EXPECT_EQ(now, shipped);
  EXPECT_FALSE(std::filesystem::exists(directory / "save"));
}

}  // namespace

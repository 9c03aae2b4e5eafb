// The ways out of the player: what is written on each, and that nothing is
// handled for a window that is already gone.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FolderLock.h"
#include "platform/OutsideEnd.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/movie/CMovie.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/stores/VariableStore.h"
#include "tests/runtime/movie/MoviePlayerFixture.h"
#include "tests/runtime/movie/TestMovie.h"
#include "tests/support/HeadlessProgram.h"

namespace {

class ClosingTest : public HeadlessProgram {
 protected:
  void TearDown() override {
    platform::ResetOutsideEnd();
    HeadlessProgram::TearDown();
  }
  std::filesystem::path Settings() const { return directory / "save" / "sysparams.txt"; }
  std::filesystem::path Store() const { return directory / "save" / "system.dat"; }
  // Marks the global store changed, so the way out has something to keep.
  static void TouchStore(const char* name) {
    if (systemVariables != nullptr) systemVariables->Set(name, 1);
  }
  bool StoreHolds(const char* name) {
    VariableStore reread;
    reread.SetFileBacked(true);
    reread.SetEncrypted(true);
    reread.SetFile(directory.string() + "/save/", "system.dat");
    return reread.Load() == 1 && reread.Exists(name);
  }
};

// The messages that the window procedure answered with the window itself
// when they came after a confirmed close in the same drain.
TEST_F(ClosingTest, MessagesQueuedBehindAConfirmedCloseAreDroppedAndTheFilesWritten) {
  p->TestWindow().whenEmpty = [this](platform::HeadlessWindow& w) {
    TouchStore("closedWithKeysHeld");
    p->TestDialogs().answers.push_back(IDYES);
    w.Script(WM_CLOSE);
    w.Script(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    w.Script(WM_KEYDOWN, VK_CONTROL, MakeKeyData(0, false, false, false));
    w.Script(WM_KEYUP, VK_APPS, MakeKeyData(0, false, true, false));
    w.Script(WM_COMMAND, MAKEWPARAM(0x69, 0), 0);
    w.Script(WM_TIMER, 1, 0);
    w.Script(WM_SYSKEYDOWN, VK_F4, MakeKeyData(0, false, false, true));
    w.whenEmpty = nullptr;  // last: this ends the lambda and what it holds
  };
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_EQ(p->TestWindow().destroyCount, 1);
  EXPECT_EQ(p->TestDialogs().shown.size(), 1u);  // the one close question
  EXPECT_TRUE(std::filesystem::exists(Settings()));
  EXPECT_TRUE(StoreHolds("closedWithKeysHeld"));
}

// The global store is written at exit with the key of "keys.txt", so the
// next start reads it back.
TEST_F(ClosingTest, TheStoreKeyOfTheKeyFileIsTheOneTheStoreIsSavedWith) {
  {
    std::ofstream keys(directory / "keys.txt");
    keys << "# a store key of the player's own\nstore 00112233445566778899aabbccddeeff\n";
  }
  p->TestWindow().whenEmpty = [this](platform::HeadlessWindow& w) {
    TouchStore("clear_A01");
    ConfirmedClose(w);
    w.whenEmpty = nullptr;  // last: this ends the lambda and what it holds
  };
  ASSERT_EQ(WinMain(SW_SHOWNORMAL), 0);
  ASSERT_TRUE(std::filesystem::exists(Store()));
  EXPECT_FALSE(StoreHolds("clear_A01"));  // not under the built-in key

  bool readBack = false;
  p = &platform::InstallHeadless(directory.string() + "/");
  p->TestWindow().whenEmpty = [&](platform::HeadlessWindow& w) {
    readBack = systemVariables != nullptr && systemVariables->Exists("clear_A01");
    ConfirmedClose(w);
    w.whenEmpty = nullptr;  // last: this ends the lambda and what it holds
  };
  ASSERT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_TRUE(readBack);
}

// The display goes away in each state the window can be in: the program
// writes its settings and the global store, ends within a pass, and never
// touches the window again.
TEST_F(ClosingTest, ADisplayThatGoesAwayEndsThePlayerInEveryStateOfTheWindow) {
  const struct {
    const char* name;
    struct Input {
      UINT message;
      WPARAM wParam;
      LPARAM lParam;
    };
    std::vector<Input> before;  // what brings the window into the state
    bool secondStart;         // then a second copy shows it again
  } states[] = {
      {"shown", {}, false},
      {"hidden by the panic key", {{WM_KEYUP, VK_BACK, MakeKeyData(0, false, true, false)}}, false},
      {"hidden and shown again by a second start", {{WM_KEYUP, VK_BACK, MakeKeyData(0, false, true, false)}}, true},
      {"minimised", {{WM_SIZE, SIZE_MINIMIZED, 0}}, false},
      {"in full screen", {{WM_COMMAND, MAKEWPARAM(0x8004, 0), 0}}, false},
      {"asked whether to quit", {}, false},
  };
  for (const auto& state : states) {
    std::filesystem::remove(Settings());
    std::filesystem::remove(Store());
    p = &platform::InstallHeadless(directory.string() + "/");
    platform::ResetOutsideEnd();
    const bool duringQuestion = std::string(state.name) == "asked whether to quit";
    int pass = 0, passesAfter = 0;
    p->TestWindow().whenEmpty = [&](platform::HeadlessWindow& w) {
      if (platform::DisplayLost()) {
        ++passesAfter;
        return;
      }
      ++pass;
      if (pass == 1) {
        for (const auto& m : state.before) w.Script(m.message, m.wParam, m.lParam);
        return;
      }
      if (pass == 2 && state.secondStart) {
        platform::RaiseForAnotherCopy(w);
        return;
      }
      if (pass < 4) return;
      TouchStore("lostDisplay");
      if (duringQuestion) {
        // The display goes while the close question is up; its box returns No.
        p->TestDialogs().onShow = [] { platform::ReportDisplayLost(); };
        p->TestDialogs().answers.push_back(IDNO);
        w.Script(WM_CLOSE);
      } else {
        platform::ReportDisplayLost();
      }
    };
    EXPECT_EQ(WinMain(SW_SHOWNORMAL), 1) << state.name;
    EXPECT_TRUE(platform::DisplayLost()) << state.name;
    EXPECT_TRUE(std::filesystem::exists(Settings())) << state.name;
    EXPECT_TRUE(StoreHolds("lostDisplay")) << state.name;
    EXPECT_EQ(p->TestWindow().callsAfterDisplayLost, 0) << state.name;
    EXPECT_LE(passesAfter, 0) << state.name;
    EXPECT_EQ(p->TestWindow().destroyCount, 0) << state.name;
  }
}

// Under a file-size limit a write past it raises SIGXFSZ, which by default
// ends the process; the player ignores it, so its writes fail as on a full
// disk and it goes on and closes normally. Run in a child with the signal's
// default, as a shell's "ulimit -f" leaves it.
TEST_F(ClosingTest, AFileSizeLimitFailsWritesInsteadOfEndingThePlayer) {
  p->TestWindow().whenEmpty = [this](platform::HeadlessWindow& w) {
    TouchStore("limited");
    ConfirmedClose(w);
    w.whenEmpty = nullptr;  // last: this ends the lambda and what it holds
  };
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::exit(WinMain(SW_SHOWNORMAL) == 0 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

// Temporary files an earlier run left behind when it crashed mid-write are
// removed at start; other files stay.
TEST_F(ClosingTest, TemporaryFilesOfAnEarlierRunAreRemovedAtStart) {
  std::filesystem::create_directories(directory / "save");
  const std::filesystem::path stale[] = {directory / "save" / "system.dat.tmp4242.0",
                                         directory / "save" / "embr0001.png.tmp17.3", directory / "report.txt.tmp9.12"};
  const std::filesystem::path kept[] = {directory / "save" / "notes.tmp", directory / "save" / "a.tmp12",
                                        directory / "save" / "b.tmp.1", directory / "save" / "embr0001.sav"};
  for (const auto& path : stale) std::ofstream(path) << "x";
  for (const auto& path : kept) std::ofstream(path) << "x";
  p->TestWindow().whenEmpty = [this](platform::HeadlessWindow& w) {
    ConfirmedClose(w);
    w.whenEmpty = nullptr;  // last: this ends the lambda and what it holds
  };
  ASSERT_EQ(WinMain(SW_SHOWNORMAL), 0);
  for (const auto& path : stale) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  for (const auto& path : kept) EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

// A copy started beside another on the same save folder (another login)
// ends before it clears anything: the files in progress are the other's.
TEST_F(ClosingTest, ACopyRefusedTheSaveFolderLeavesItsTemporaryFiles) {
  std::filesystem::create_directories(directory / "save");
  platform::FolderLock otherCopy;
  ASSERT_EQ(otherCopy.Acquire((directory / "save").string() + "/"), platform::FolderLockResult::kAcquired);
  const std::filesystem::path inProgress[] = {directory / "save" / "system.dat.tmp4242.0",
                                              directory / "report.txt.tmp4242.1"};
  for (const auto& path : inProgress) std::ofstream(path) << "x";
  const auto close = [this](platform::HeadlessWindow& w) {
    ConfirmedClose(w);
    w.whenEmpty = nullptr;
  };
  p->TestWindow().whenEmpty = close;  // should the copy run after all
  ASSERT_EQ(WinMain(SW_SHOWNORMAL), 0);
  for (const auto& path : inProgress) EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_FALSE(p->TestWindow().IsCreated());
  // Once the other copy has ended, the next start clears them.
  otherCopy.Release();
  p = &platform::InstallHeadless(directory.string() + "/");
  p->TestWindow().whenEmpty = close;
  ASSERT_EQ(WinMain(SW_SHOWNORMAL), 0);
  for (const auto& path : inProgress) EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

// A scene that counts the calls to keep its own files.
class ProgressScene : public Scene {
 public:
  bool Exec() override { return true; }
  void SaveProgress() override { ++saves; }
  static inline int saves = 0;
};

// When the display goes, the scene on screen and one parked under a card
// game write their own files (a story's read marks and pictures seen) as
// the settings and the global store are written, each scene once.
TEST_F(ClosingTest, TheDisplayGoingMakesTheScenesKeepTheirFiles) {
  ProgressScene::saves = 0;
  makeMainMenuScene = [] { return static_cast<Scene*>(new ProgressScene()); };
  int pass = 0;
  p->TestWindow().whenEmpty = [&](platform::HeadlessWindow&) {
    if (platform::DisplayLost() || ++pass < 4) return;
    returnScene = new ProgressScene();  // the driver's to delete
    platform::ReportDisplayLost();
  };
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 1);
  EXPECT_EQ(ProgressScene::saves, 2);
}

// A termination signal while a question of the start is open ends the start
// there, whatever the box returns; the settings are written on the way out.
TEST_F(ClosingTest, ASignalDuringAStartQuestionEndsTheStart) {
  const struct {
    const char* name;
    int width, height;
  } screens[] = {
      {"screen smaller than the frame", 640, 480},
      {"framed window does not fit", 800, 600},
  };
  for (const auto& screen : screens) {
    p = &platform::InstallHeadless(directory.string() + "/");
    platform::ResetOutsideEnd();
    std::filesystem::remove(Settings());
    auto& metrics = p->TestWindow().displayMetrics;
    metrics.screenWidth = metrics.fullScreenClientWidth = screen.width;
    metrics.screenHeight = metrics.fullScreenClientHeight = screen.height;
    metrics.workArea = {0, 0, screen.width, screen.height};
    metrics.fixedFrameWidth = metrics.fixedFrameHeight = 3;
    metrics.captionHeight = 20;
    p->TestDialogs().onShow = [] { platform::RequestTermination(); };
    p->TestDialogs().answers.push_back(IDYES);  // the box's answer does not count
    CloseWhenIdle();                            // a start that went on would end here
    EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0) << screen.name;
    EXPECT_EQ(p->TestDialogs().shown.size(), 1u) << screen.name;
    EXPECT_FALSE(p->TestWindow().IsCreated()) << screen.name;
    EXPECT_TRUE(p->TestWindow().showCommands.empty()) << screen.name;
    EXPECT_TRUE(std::filesystem::exists(Settings())) << screen.name;
  }
}

// A signal while the close question is open is the end it asks about.
TEST_F(ClosingTest, ASignalDuringTheCloseQuestionCloses) {
  p->TestWindow().whenEmpty = [this](platform::HeadlessWindow& w) {
    p->TestDialogs().onShow = [] { platform::RequestTermination(); };
    p->TestDialogs().answers.push_back(IDNO);
    w.Script(WM_CLOSE);
    w.whenEmpty = nullptr;  // last: this ends the lambda and what it holds
  };
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_EQ(p->TestWindow().destroyCount, 1);
  EXPECT_TRUE(std::filesystem::exists(Settings()));
}

// What the movie scene saw; it outlives the scene, which goes on the way out.
struct MovieSeen {
  uint64_t startedAt = 0, endedAt = 0;
  bool started = false, played = false, interrupted = false;
};

// A scene that plays one second of movie on its first pass, as the story's
// movie command does, and then idles.
class MovieScene : public Scene {
 public:
  MovieScene(platform::HeadlessPlatform& host, MovieSeen& seen) : host_(host), seen_(seen) {
    source_.entries["op.mpg"] = test_movie::OneSecond();
  }
  bool Exec() override {
    if (!seen_.started) {
      seen_.started = true;
      seen_.startedAt = host_.now;
      seen_.played = moviePlayer->Play(&source_, "op.mpg", mainWindow, false, 64, 48);
      seen_.endedAt = host_.now;
      seen_.interrupted = storyVariables != nullptr && storyVariables->Exists("movieInterrupted");
    }
    return true;
  }

 private:
  platform::HeadlessPlatform& host_;
  MovieSeen& seen_;
  movie_test::EntrySource source_;
};

class ClosingDuringAMovie : public ClosingTest {
 protected:
  void SetUp() override {
    ClosingTest::SetUp();
    Install();
  }
  // A fresh platform and scene record for one run.
  void Install() {
    static platform::HeadlessPlatform* host;
    static MovieSeen* record;
    host = p;
    seen = MovieSeen{};
    record = &seen;
    makeMainMenuScene = [] { return static_cast<Scene*>(new MovieScene(*host, *record)); };
  }
  // Runs the player; once the movie has played for 300 ms the request comes,
  // the close question is answered with the answer given, and after the movie
  // a close answered Yes ends the run.
  void Run(UINT message, WPARAM wParam, LPARAM lParam, int answer) {
    bool asked = false;
    p->TestWindow().whenEmpty = [&, message, wParam, lParam, answer](platform::HeadlessWindow& w) {
      if (!seen.started || moviePlayer == nullptr) return;
      if (!asked && moviePlayer->playing && p->now >= seen.startedAt + 300) {
        asked = true;
        p->TestDialogs().answers.push_back(answer);
        w.Script(message, wParam, lParam);
      } else if (asked && !moviePlayer->playing) {
        if (!quitRequested) ConfirmedClose(w);
        w.whenEmpty = nullptr;  // last: this ends the lambda and what it holds
      }
    };
    ASSERT_EQ(WinMain(SW_SHOWNORMAL), 0);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(seen.played);
  }
  MovieSeen seen;
};

TEST_F(ClosingDuringAMovie, AskedFirstAndAnsweredNoTheMoviePlaysOn) {
  Run(WM_CLOSE, 0, 0, IDNO);
  EXPECT_GE(seen.endedAt - seen.startedAt, 1000u);
  EXPECT_FALSE(seen.interrupted);
  ASSERT_EQ(p->TestDialogs().shown.size(), 2u);  // No during the movie, Yes after it
  EXPECT_EQ(p->TestDialogs().shown[0].answer, IDNO);
}

TEST_F(ClosingDuringAMovie, AnsweredYesTheMovieStopsAndThePlayerCloses) {
  const struct {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } requests[] = {
      {"the close button", WM_CLOSE, 0, 0},
      {"Alt+F4", WM_SYSKEYDOWN, VK_F4, MakeKeyData(0, false, false, true)},
  };
  for (const auto& r : requests) {
    p = &platform::InstallHeadless(directory.string() + "/");
    Install();
    Run(r.message, r.wParam, r.lParam, IDYES);
    EXPECT_LT(seen.endedAt - seen.startedAt, 500u) << r.name;
    EXPECT_TRUE(seen.interrupted) << r.name;
    EXPECT_EQ(p->TestDialogs().shown.size(), 1u) << r.name;  // closed without asking again
    EXPECT_EQ(p->TestWindow().destroyCount, 1) << r.name;
  }
}

}  // namespace

#include <vector>

#include "runtime/base/CMultimediaTimer.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/scene/Scene.h"
#include "tests/support/HeadlessProgram.h"

namespace {

constexpr const char* kTerminated = "WinMain() : Scene execution terminated.\n";

class MainLoopTest : public HeadlessProgram {
 protected:
  // Counts the program's own close requests among what it posted.
  int PostedCloses() const {
    int n = 0;
    for (const MSG& m : p->TestWindow().posted) n += m.message == WM_CLOSE;
    return n;
  }
};

class EndingScene : public Scene {
 public:
  bool Exec() override { return false; }
};

// A scene with work for the next pass for its first `busy` passes, then still.
class BusyScene : public Scene {
 public:
  explicit BusyScene(int busy) : busy_(busy) {}
  bool Exec() override {
    if (busy_ > 0) {
      --busy_;
      RequestPromptPass();
    }
    return true;
  }

 private:
  int busy_;
};

TEST_F(MainLoopTest, AltF4BecomesACloseRequestAndAPlainF4DoesNot) {
  int passes = 0;
  p->TestWindow().whenEmpty = [&](platform::HeadlessWindow& w) {
    ++passes;
    if (passes == 1) w.Script(WM_KEYDOWN, VK_F4, MakeKeyData(0, false, false, false));
    if (passes == 3) {
      p->TestDialogs().answers.push_back(IDYES);  // the close question
      w.Script(WM_SYSKEYDOWN, VK_F4, MakeKeyData(0, false, false, true));
    }
  };
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_EQ(PostedCloses(), 1);
  EXPECT_GE(passes, 3);
  EXPECT_FALSE(p->TestWindow().IsCreated());
  EXPECT_FALSE(Logged(kTerminated));
}

TEST_F(MainLoopTest, TheQuitMessageLeavesWithoutTheTerminatedLine) {
  CloseWhenIdle();
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_FALSE(Logged(kTerminated));
  // The scenes are shut down and released on the way out.
  EXPECT_TRUE(Logged("shutdownProc() is called.\n"));
  EXPECT_TRUE(Logged("Scene::~Scene() is called.\n"));
  EXPECT_EQ(currentScene, nullptr);
  const auto& posted = p->TestWindow().posted;
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.back().message, WM_QUIT);
}

TEST_F(MainLoopTest, AnEndingSessionQuitsWithoutTheCloseQuestion) {
  p->TestWindow().whenEmpty = [](platform::HeadlessWindow& w) {
    w.whenEmpty = nullptr;
    w.Script(WM_ENDSESSION, 1, 0);
  };
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_TRUE(p->TestDialogs().shown.empty());
  EXPECT_TRUE(Logged("shutdownProc() is called.\n"));
  EXPECT_FALSE(p->TestWindow().IsCreated());
  EXPECT_TRUE(std::filesystem::exists(directory / "save" / "sysparams.txt"));
}

TEST_F(MainLoopTest, ScenesEndingTheLoopLogTerminatedAndTheSurfaceGoesBeforeTheWindow) {
  p->TestWindow().whenEmpty = [&](platform::HeadlessWindow& w) {
    w.whenEmpty = nullptr;
    delete nextScene;  // the title menu may still be fading in
    nextScene = new EndingScene();
  };
  bool surfaceOpenAtDestroy = true;
  p->TestWindow().onDestroy = [&] { surfaceOpenAtDestroy = p->TestSurface().IsOpen(); };
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_TRUE(Logged(kTerminated));
  EXPECT_TRUE(Logged("shutdownProc() is called.\n"));
  EXPECT_EQ(p->TestWindow().destroyCount, 1);
  EXPECT_FALSE(surfaceOpenAtDestroy);
}

TEST_F(MainLoopTest, AConfirmedCloseRequestIsPostedByTheLoop) {
  p->TestWindow().whenEmpty = [](platform::HeadlessWindow& w) {
    w.whenEmpty = nullptr;
    quitRequested = true;
  };
  // The close handler of this window procedure closes at the first request.
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  EXPECT_EQ(PostedCloses(), 1);
  EXPECT_FALSE(quitRequested && p->TestWindow().IsCreated());
}

TEST_F(MainLoopTest, TheWindowTimerTicksEveryHundredMillisecondsOfTheClock) {
  // Each pass sleeps 1 ms on the manual clock.
  p->TestWindow().whenEmpty = [&](platform::HeadlessWindow& w) {
    if (p->now >= 1000) {
      w.whenEmpty = nullptr;
      ConfirmedClose(w);
    }
  };
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  int ticks = 0;
  for (UINT m : p->TestWindow().read) ticks += m == WM_TIMER;
  EXPECT_GE(ticks, 9);
  EXPECT_LE(ticks, 10);
}

// --- the loop at rest ---------------------------------------------------------
// The clocks tick every 10 ms. The timer's thread is stopped in these tests:
// a still screen then rests one tick's length at a time.

TEST_F(MainLoopTest, AStillScreenRestsATickAtATimeAndPresentsNothingNew) {
  int passes = 0;
  size_t waitsBefore = 0;
  int presentsBefore = 0;
  p->TestWindow().whenEmpty = [&](platform::HeadlessWindow& w) {
    if (++passes == 1) multimediaTimer->Stop();
    // By now the title stand-in has been made and stands still.
    if (passes == 20) {
      waitsBefore = w.waits.size();
      presentsBefore = p->TestSurface().presents;
    }
    if (passes == 60) {
      ConfirmedClose(w);
      w.whenEmpty = nullptr;  // last: this ends the closure that runs
    }
  };
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  const std::vector<unsigned>& waits = p->TestWindow().waits;
  ASSERT_GE(waits.size(), waitsBefore + 40);
  for (size_t i = waitsBefore; i < waitsBefore + 40; ++i) EXPECT_EQ(waits[i], 10u) << "pass " << i;
  EXPECT_EQ(p->TestSurface().presents, presentsBefore);
}

TEST_F(MainLoopTest, WorkForTheNextPassKeepsTheOneMillisecondPaceAndTheRestComesAfter) {
  int passes = 0;
  std::vector<uint64_t> times;
  p->TestWindow().whenEmpty = [&](platform::HeadlessWindow& w) {
    ++passes;
    if (passes == 1) {
      multimediaTimer->Stop();
      delete nextScene;
      nextScene = new BusyScene(30);
    }
    if (passes >= 10) times.push_back(p->now);
    if (passes == 80) {
      ConfirmedClose(w);
      w.whenEmpty = nullptr;  // last: this ends the closure that runs
    }
  };
  EXPECT_EQ(WinMain(SW_SHOWNORMAL), 0);
  ASSERT_GE(times.size(), 70u);
  // Passes 10 to 30 are busy: 1 ms apart. From pass 40 on it rests: 10 ms apart.
  for (size_t i = 0; i + 1 < 20; ++i) EXPECT_EQ(times[i + 1] - times[i], 1u) << "busy pass " << i + 10;
  for (size_t i = 30; i + 1 < 70; ++i) EXPECT_EQ(times[i + 1] - times[i], 10u) << "still pass " << i + 10;
}

}  // namespace

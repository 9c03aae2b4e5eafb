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

}  // namespace

// The picture viewer on a manual clock: cross-fades, presses during them,
// missing pictures, scrolling of large pictures, and the way back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/SceneCG.h"
#include "menus/SceneCGView.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "tests/menus/AlbumWorld.h"
#include "tests/menus/ScenarioMenuFixture.h"

using namespace menus_test;

namespace {

constexpr COLORREF kA = RGB(200, 0, 0), kB = RGB(0, 200, 0), kLeft = RGB(10, 20, 30), kRight = RGB(90, 80, 70);

// Writes one picture per case before a viewer exists: two of screen size, a black one for leaving,
// one twice as wide and one twice as high as the screen.
class Viewer : public ::testing::Test {
 protected:
  void SetUp() override {
    w.WriteAlbumPictures();
    w.WriteBackground("a.png", 800, 600, kA);
    w.WriteBackground("b.png", 800, 600, kB);
    w.WriteBackground("BLACK.png", 800, 600, RGB(0, 0, 0));
    CImage wide(1600, 600, 32);
    // The halves differ in colour, so a single pixel tells which part of the wide picture is on
    // screen.
    const RECT left{0, 0, 800, 600}, right{800, 0, 1600, 600};
    wide.FillRect(&left, kLeft, 255);
    wide.FillRect(&right, kRight, 255);
    wide.SavePNG(w.BackgroundFolder() + "/wide.png");
    w.WriteBackground("tall.png", 800, 1200, kB);
  }
  // One pass with the clock moved on.
  static void Pass(SceneCGView& v, int ticks = 1) {
    // With ticks at 0 the pass runs without any time going by, which shows what a press alone has
    // finished.
    SetClock(transitionClock, transitionClock.load() + uint32_t(ticks));
    v.Exec();
  }
  static void Settle(SceneCGView& v) {
    // The limit of 200 passes keeps a fade that never ends from hanging the test.
    for (int i = 0; i < 200 && v.TransitionRunning(); ++i) Pass(v);
  }
  static void Press(SceneCGView& v, int button = 1) {
    v.OnMouseAction(400, 300, button, false);
    v.OnMouseAction(400, 300, 0, false);
  }
  // Reads the page now in front, so it sees what the screen shows and not what is still being
  // prepared.
  static uint32_t Shown(int x = 400, int y = 300) {
    return screenPages->PageImage(screenPages->FrontIndex())->GetPixelRaw(x, y);
  }
  AlbumWorld w;
};

TEST_F(Viewer, PressesAdvanceSkippingMissingPicturesAndLeaveAfterTheLast) {
  SceneCGView v(7, {"a.png", "missing.png", "b.png"});
  EXPECT_FALSE(v.Init());
  EXPECT_TRUE(v.TransitionRunning());
  ASSERT_TRUE(RunInit(v));
  EXPECT_EQ(Shown(), Stored(kA));
  Press(v);
  // From picture 0 the press passes over the missing picture 1 and lands on 2 at once.
  EXPECT_EQ(v.Index(), 2);
  EXPECT_TRUE(v.TransitionRunning());
  Pass(v, 10);
  EXPECT_TRUE(v.TransitionRunning());  // about half a second
  // 60 ticks in all have now gone by since the press, enough for the fade that was still running
  // at 10.
  Pass(v, 50);
  EXPECT_FALSE(v.TransitionRunning());
  EXPECT_EQ(Shown(), Stored(kB));
  EXPECT_EQ(nextScene, nullptr);
  Press(v);
  v.Exec();  // the next scene is chosen here
  auto* album = dynamic_cast<SceneCG*>(nextScene);
  ASSERT_NE(album, nullptr);
  // The 7 given to the viewer comes back as the album's page, so the player returns to where the
  // picture was opened.
  EXPECT_EQ(album->Page(), 7);
}

TEST_F(Viewer, APressDuringTheFadeCompletesItWithoutAdvancing) {
  SceneCGView v(0, {"a.png", "b.png", "a.png"});
  ASSERT_TRUE(RunInit(v));
  Press(v);
  ASSERT_TRUE(v.TransitionRunning());
  Pass(v, 5);
  Press(v);
  EXPECT_EQ(v.Index(), 1);
  // No tick is added here: the fade ends because of the second press, not because its time is up.
  // The press after that finds no fade and advances to 2.
  Pass(v, 0);
  EXPECT_FALSE(v.TransitionRunning());
  EXPECT_EQ(Shown(), Stored(kB));
  Press(v);
  EXPECT_EQ(v.Index(), 2);
}

TEST_F(Viewer, ADoubleClickAdvancesOnceAndCompletesTheNewFade) {
  SceneCGView v(0, {"a.png", "b.png", "a.png"});
  ASSERT_TRUE(RunInit(v));
  v.OnMouseAction(400, 300, 1, false);
  v.OnMouseAction(400, 300, 0, false);
  // Button 2 is the second press of a double click. It arrives while the fade begun by the first
  // press runs, so it completes that fade and the index stays at 1.
  v.OnMouseAction(400, 300, 2, false);
  v.OnMouseAction(400, 300, 0, false);
  EXPECT_EQ(v.Index(), 1);
  Pass(v, 0);
  EXPECT_FALSE(v.TransitionRunning());
  EXPECT_EQ(Shown(), Stored(kB));
}

TEST_F(Viewer, ASinglePictureReturnsOnTheFirstPressAfterItsFade) {
  SceneCGView v(3, {"a.png"});
  ASSERT_TRUE(RunInit(v));
  v.OnMouseAction(400, 300, 0, true);  // moves are no presses
  EXPECT_EQ(nextScene, nullptr);
  Press(v);
  v.Exec();
  ASSERT_NE(dynamic_cast<SceneCG*>(nextScene), nullptr);
}

TEST_F(Viewer, AWidePictureScrollsWithinItsWidthAndAScreenSizedOneNever) {
  SceneCGView v(0, {"wide.png", "a.png", "tall.png"});
  // Without a picture on screen there is no range to scroll in, so the request is dropped.
  v.ScrollTo(200, 0);  // nothing shown yet
  EXPECT_EQ(v.ScrollX(), 0);
  ASSERT_TRUE(RunInit(v));
  EXPECT_EQ(Shown(10, 10), Stored(kLeft));
  struct Step {
    const char* what;
    int key, wheel;
    int x;
  };
  // One wheel notch of 120 moves 50 pixels and an arrow key 200; less than a full notch moves
  // nothing. The range is 0 to 800, the picture's 1600 less the screen's 800. So 700 plus 200
  // stops at 800, and 20 notches back from 600 would be -400 and stop at 0. Down has no effect,
  // because the height fits the screen.
  const Step steps[] = {
      {"wheel towards the user", 0, -120, 50}, {"right", 39, 0, 250},  {"wheel away", 0, 120, 200},
      {"two notches", 0, -240, 300},           {"a partial notch", 0, -100, 300},
      {"right", 39, 0, 500},                   {"right", 39, 0, 700},  {"right, at the edge", 39, 0, 800},
      {"right, beyond", 39, 0, 800},           {"down", 40, 0, 800},   {"left", 37, 0, 600},
      {"wheel far", 0, 120 * 20, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.key) v.OnKeyUp(s.key, 0);
    if (s.wheel) v.OnMouseWheel(400, 300, s.wheel);
    EXPECT_EQ(v.ScrollX(), s.x);
    EXPECT_EQ(v.ScrollY(), 0);
  }
  // Four steps of 200 go from 0 to 800, so screen column 10 shows picture column 810, in the right
  // half.
  v.OnKeyUp(39, 0);
  v.OnKeyUp(39, 0);
  v.OnKeyUp(39, 0);
  v.OnKeyUp(39, 0);
  EXPECT_EQ(Shown(10, 10), Stored(kRight));

  Press(v);
  // The offset belongs to one picture and goes back to 0 as soon as the next one is chosen.
  EXPECT_EQ(v.ScrollX(), 0);
  v.OnMouseWheel(400, 300, -120);  // nothing while the fade runs
  v.OnKeyUp(39, 0);  // the keys move the picture still shown
  Settle(v);
  // A picture of exactly screen size has a range of 0 in both directions, so no arrow key moves
  // it.
  for (int key : {37, 38, 39, 40}) v.OnKeyUp(key, 0);
  v.OnMouseWheel(400, 300, -120);
  EXPECT_EQ(v.ScrollX(), 0);
  EXPECT_EQ(v.ScrollY(), 0);
  EXPECT_EQ(Shown(), Stored(kA));

  Press(v);
  Settle(v);
  v.OnMouseWheel(400, 300, -120);  // a tall picture scrolls down
  EXPECT_EQ(v.ScrollX(), 0);
  EXPECT_EQ(v.ScrollY(), 50);
  // Three steps from 50 would reach 650; the limit is 1200 less 600, so it stops at 600.
  v.OnKeyUp(40, 0);
  v.OnKeyUp(40, 0);
  v.OnKeyUp(40, 0);
  EXPECT_EQ(v.ScrollY(), 600);
}

TEST_F(Viewer, EnterPressesAtTheCursorAndOtherKeysDoNothing) {
  SceneCGView v(0, {"a.png", "b.png"});
  ASSERT_TRUE(RunInit(v));
  v.OnKeyUp(27, 0);  // Escape
  v.OnKeyUp(32, 0);
  EXPECT_EQ(v.Index(), 0);
  // Enter alone does both the press and the release, so the index moves without a mouse event.
  v.OnKeyUp(13, 0);
  EXPECT_EQ(v.Index(), 1);
}

TEST_F(Viewer, LeavingFadesToBlackAndTheMusicPlaysOn) {
  SceneCG album(-1);  // starts the album's music
  SceneCGView v(5, {"a.png"});
  ASSERT_TRUE(RunInit(v));
  EXPECT_TRUE(v.OnRButtonClicked());
  EXPECT_TRUE(v.Exec());  // the next scene is chosen here
  ASSERT_NE(dynamic_cast<SceneCG*>(nextScene), nullptr);
  // The first Shutdown pass starts the fade to black and returns false; RunShutdown then carries
  // it to its end.
  EXPECT_FALSE(v.Shutdown());
  EXPECT_TRUE(v.TransitionRunning());
  EXPECT_TRUE(RunShutdown(v));
  EXPECT_EQ(Shown(), Stored(RGB(0, 0, 0)));
  bool playing = false;
  // The test does not know which slot the album's music took, so it looks through them all.
  for (int slot = 0; slot < CVorbisPlayerManager::kSlotCount; ++slot) playing |= vorbisPlayerManager->GetPlayer(slot) != nullptr;
  EXPECT_TRUE(playing);
  vorbisPlayerManager->StopAll();
}

TEST_F(Viewer, WithoutItsPicturesTheViewerNeitherWaitsNorShowsAnything) {
  std::filesystem::remove(w.BackgroundFolder() + "/BLACK.png");
  SceneCGView v(0, {"missing.png", "a.png"});
  // With no picture to fade in, Init is done on its first call and no stage exists.
  EXPECT_TRUE(v.Init());
  EXPECT_EQ(v.CurrentStage(), nullptr);
  Press(v);
  EXPECT_EQ(v.Index(), 1);
  Settle(v);
  EXPECT_EQ(Shown(), Stored(kA));
  EXPECT_TRUE(v.Shutdown());  // no black picture: no fade

  SceneCGView none(0, {"missing.png", "gone.png"});
  EXPECT_TRUE(none.Init());
  // No later picture can be loaded either, so this press counts as one after the last and leads
  // back to the album.
  Press(none);
  none.Exec();
  EXPECT_NE(dynamic_cast<SceneCG*>(nextScene), nullptr);
}

}  // namespace

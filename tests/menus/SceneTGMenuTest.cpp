// The extra-scenario menu on a fixture of plain pictures: looks cut out of
// the lit picture, clicks that start the three scenarios or return, the
// retried choice, and the stand-ins for missing pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/SceneMainMenu.h"
#include "menus/SceneTGMenu.h"
#include "menus/StoryLauncher.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/scene/StartScriptName.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "tests/menus/ScenarioMenuFixture.h"
#include "tests/menus/TitleMenuWorld.h"

using namespace menus_test;
using Lines = std::vector<std::string>;

namespace {

// The story factory and storiesStarted are globals that outlive a test, so SetUp empties the list
// and installs the recording factory, and TearDown takes the factory out again.
class TGMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    storiesStarted.clear();
    SetStorySceneFactory(MakeRecordedStory);
  }
  void TearDown() override { SetStorySceneFactory(nullptr); }

  // Sends the three events a real click produces: a move (last argument true), a press of button
  // 1, then a release with button 0. The point is the rectangle's centre, well away from its
  // edges.
  static void Click(SceneTGMenu& m, int button) {
    const RECT& r = SceneTGMenu::kButtons[button].rect;
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    m.OnMouseAction(x, y, 0, true);
    m.OnMouseAction(x, y, 1, false);
    m.OnMouseAction(x, y, 0, false);
  }
};

TEST_F(TGMenu, TheLooksAreCutOutOfTheLitPictureAndTheBackgroundIsThePlainOne) {
  TitleMenuWorld world;
  // The pictures must be on disk before the menu is constructed, because its looks and background
  // are read right after construction without an Init.
  WriteTGMenuPictures(world.SystemFolder());
  *startScriptName = "other.sc";
  // Both globals start out wrong on purpose, so the two checks after construction show that the
  // constructor itself resets them.
  effectLayer->visible = true;
  SceneTGMenu menu;
  EXPECT_EQ(*startScriptName, "test.sc");
  EXPECT_FALSE(effectLayer->visible);
  EXPECT_EQ(menu.Fade().background.GetPixelRaw(660, 60), Stored(kTGBackgroundColour));
  EXPECT_EQ(menu.Fade().backgroundLayer.alpha, 0);
  const int sizes[4][2] = {{72, 68}, {72, 68}, {72, 69}, {160, 48}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(menu.Look(i).Width(), sizes[i][0]);
    EXPECT_EQ(menu.Look(i).Height(), sizes[i][1]);
    EXPECT_EQ(menu.Look(i).GetPixelRaw(0, 0), Stored(TGColour(i)));
    // The last pixel sits at size minus one, (71, 67) for look 0. Checking both corners catches a
    // cut that has the right size but starts at the wrong place.
    EXPECT_EQ(menu.Look(i).GetPixelRaw(sizes[i][0] - 1, sizes[i][1] - 1), Stored(TGColour(i)));
  }
  // Lit under the pointer, cleared when it leaves.
  menu.OnMouseAction(100, 560, 0, true);
  // The highlight picture uses screen coordinates: pointing at (100, 560) lights button 3, whose
  // look reaches (32, 536).
  EXPECT_EQ(menu.Fade().highlight.GetPixelRaw(32, 536), Stored(TGColour(3)));
  menu.OnMouseAction(400, 300, 0, true);
  EXPECT_EQ(menu.Fade().highlight.GetPixelRaw(32, 536), 0u);
}

TEST_F(TGMenu, EachScenarioButtonStartsItsScript) {
  const char* scripts[3] = {"tg1.sc", "tg2.sc", "tg3.sc"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // A fresh world for each button resets the scene driver and the script name. The menu is
    // declared after the world and so is destroyed before the objects it uses.
    TitleMenuWorld world;
    WriteTGMenuPictures(world.SystemFolder());
    storiesStarted.clear();
    SceneTGMenu menu;
    Click(menu, i);
    EXPECT_EQ(menu.Choice(), i);
    EXPECT_TRUE(menu.Exec());
    ASSERT_NE(dynamic_cast<RecordedStory*>(nextScene), nullptr);
    EXPECT_EQ(*startScriptName, scripts[i]);
    EXPECT_EQ(startScriptOrigin, StoryOrigin::kExtraMenu);  // where a script that does not load goes back to
    // A second pass with the successor already in nextScene must not start another story, so the
    // list still holds one script.
    EXPECT_TRUE(menu.Exec());
    EXPECT_EQ(storiesStarted, (Lines{scripts[i]}));
  }
}

TEST_F(TGMenu, ReturnAndTheRightButtonGoBackToTheTitleMenu) {
  for (bool rightButton : {false, true}) {
    SCOPED_TRACE(rightButton);
    TitleMenuWorld world;
    WriteTGMenuPictures(world.SystemFolder());
    SceneTGMenu menu;
    if (rightButton)
      EXPECT_TRUE(menu.OnRButtonClicked());
    else
      Click(menu, 3);
    EXPECT_EQ(menu.Choice(), SceneTGMenu::kReturnChoice);
    // Both ways out set the same choice, and it is Exec, not the click, that makes the title menu.
    EXPECT_TRUE(menu.Exec());
    EXPECT_NE(dynamic_cast<SceneMainMenu*>(nextScene), nullptr);
  }
}

TEST_F(TGMenu, APressWithoutAReleaseOrAReleaseElsewhereChoosesNothing) {
  TitleMenuWorld world;
  WriteTGMenuPictures(world.SystemFolder());
  SceneTGMenu menu;
  menu.OnMouseAction(680, 90, 1, false);
  EXPECT_EQ(menu.Choice(), -1);
  // No button lies at (400, 300), so this release does not complete the press made at (680, 90).
  menu.OnMouseAction(400, 300, 0, false);
  EXPECT_EQ(menu.Choice(), -1);
  EXPECT_TRUE(menu.Exec());
  EXPECT_EQ(nextScene, nullptr);
}

TEST_F(TGMenu, TheChoiceIsRetriedEachPassUntilASuccessorIsTaken) {
  TitleMenuWorld world;
  WriteTGMenuPictures(world.SystemFolder());
  SceneTGMenu menu;
  // An occupied nextScene stands for a successor that the driver has not taken yet. Exec must
  // leave it alone and keep the choice for a later pass.
  nextScene = new RecordedStory("waiting");
  Click(menu, 1);
  EXPECT_TRUE(menu.Exec());
  EXPECT_TRUE(storiesStarted.empty());
  Scene* waiting = nextScene;
  // The pointer is cleared before the delete, so nextScene never refers to a destroyed scene.
  nextScene = nullptr;
  delete waiting;
  // Without a story scene the request stays, said once, and goes through once one exists.
  SetStorySceneFactory(nullptr);
  // Empties the log, so the comparison below covers just the next two passes: two attempts, one
  // line.
  world.TakeLog();
  EXPECT_TRUE(menu.Exec());
  EXPECT_TRUE(menu.Exec());
  EXPECT_EQ(world.TakeLog(), (Lines{"StartStory() : the story scene is not available yet.\n"}));
  EXPECT_EQ(nextScene, nullptr);
  SetStorySceneFactory(MakeRecordedStory);
  EXPECT_TRUE(menu.Exec());
  EXPECT_EQ(storiesStarted, (Lines{"tg2.sc"}));
}

TEST_F(TGMenu, AMissingPictureTurnsTheBackgroundBlueAndNeverHidesTheButtons) {
  const uint32_t blue = 0xFF0000FFu;  // as stored: blue in the low byte
  {
    TitleMenuWorld world;
    WriteTGMenuPictures(world.SystemFolder(), {"TGMenuOver.png"});
    SceneTGMenu menu;
    EXPECT_EQ(menu.Look(0).GetPixelRaw(5, 5), blue);
    EXPECT_EQ(menu.Fade().background.GetPixelRaw(660, 60), Stored(kTGBackgroundColour));
  }
  {
    TitleMenuWorld world;
    WriteTGMenuPictures(world.SystemFolder(), {"TGMenu.png"});
    SceneTGMenu menu;
    EXPECT_EQ(menu.Fade().background.Width(), 800);
    EXPECT_EQ(menu.Fade().background.GetPixelRaw(400, 300), blue);
    // The work picture above stays clear, so the menu shows and its looks still light.
    EXPECT_EQ(menu.Fade().highlight.GetPixelRaw(400, 300), 0u);
    EXPECT_EQ(menu.Look(2).GetPixelRaw(1, 1), Stored(TGColour(2)));
    menu.OnMouseAction(680, 400, 0, true);
    EXPECT_EQ(menu.Fade().highlight.GetPixelRaw(680, 400), Stored(TGColour(2)));
  }
}

TEST_F(TGMenu, FadesInWithItsMusic) {
  TitleMenuWorld world;
  WriteTGMenuPictures(world.SystemFolder());
  SceneTGMenu menu;
  EXPECT_FALSE(menu.Init());
  ASSERT_GE(menu.Fade().musicSlot, 0);
  scrollClock = 32;
  // The fade lasts 64 ticks, so 32 ticks are half of it and give alpha 128; at 64 Init reports
  // that it is done.
  EXPECT_FALSE(menu.Init());
  EXPECT_EQ(menu.Fade().backgroundLayer.alpha, 128);
  scrollClock = 64;
  EXPECT_TRUE(menu.Init());
  EXPECT_FALSE(menu.Shutdown());
  scrollClock = 64;
  // With the fade's ticks run out and no player left, neither the picture nor the music gives
  // Shutdown a reason to go on.
  vorbisPlayerManager->StopAll();
  vorbisPlayerManager->Collect();
  EXPECT_TRUE(menu.Shutdown());
}

}  // namespace

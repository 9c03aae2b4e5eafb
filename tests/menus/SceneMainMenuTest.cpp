// The title menu driven pass by pass: pointer moves and presses against a
// fixture of small pictures, the choices and their successors, and the fades
// on a clock set by hand.
#include <gtest/gtest.h>

#include <thread>

#include <cstdlib>
#include <string>
#include <vector>

#include "menus/SceneMainMenu.h"
#include "menus/StoryLauncher.h"
#include "runtime/scene/StartScriptName.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/scene/SceneDriver.h"
#include "tests/menus/TitleMenuWorld.h"

using menus_test::ButtonColour;
using menus_test::TitleMenuWorld;
using Lines = std::vector<std::string>;

namespace {

uint32_t Stored(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Each colour channel within one step: blending by alpha 255 of 256 rounds.
bool NearlyColour(uint32_t pixel, COLORREF c) {
  const int want[3] = {GetBValue(c), GetGValue(c), GetRValue(c)};
  for (int i = 0; i < 3; ++i)
    if (std::abs(int((pixel >> (8 * i)) & 0xFF) - want[i]) > 1) return false;
  return true;
}

// A successor that remembers which button made it.
class StubScene : public Scene {
 public:
  explicit StubScene(int button) : button(button) {}
  int button;
};
int successorsMade = 0;
Scene* MakeStub(SceneMainMenu::TitleButton button) {
  ++successorsMade;
  return new StubScene(int(button));
}
Scene* MakeStubStory() { return MakeStub(SceneMainMenu::TitleButton::kCardStory); }

class TitleMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    successorsMade = 0;
    SceneMainMenu::SetSuccessorFactory(MakeStub);
    SetStorySceneFactory(MakeStubStory);
  }
  void TearDown() override {
    SceneMainMenu::SetSuccessorFactory(nullptr);
    SetStorySceneFactory(nullptr);
  }

  // Runs Init until it reports the fade done, the clock stepping one tick a pass.
  void FadeIn(SceneMainMenu& menu) {
    for (int pass = 0; pass < 200 && !menu.Init(); ++pass) scrollClock.fetch_add(1);
  }
  void Move(SceneMainMenu& menu, int x, int y) { menu.OnMouseAction(x, y, 0, true); }
  void Press(SceneMainMenu& menu, int x, int y, int button = 1) {
    Move(menu, x, y);
    menu.OnMouseAction(x, y, button, false);
  }
};

TEST_F(TitleMenu, ConstructionPreparesTheScreen) {
  TitleMenuWorld world;
  *startScriptName = "other.sc";
  effectLayer->visible = true;
  SceneMainMenu menu;
  EXPECT_EQ(*startScriptName, "test.sc");
  EXPECT_FALSE(effectLayer->visible);
  EXPECT_EQ(menu.Fade().backgroundLayer.alpha, 0);
  EXPECT_EQ(menu.Fade().backgroundLayer.priority, 10500);
  EXPECT_EQ(menu.Fade().highlightLayer.priority, 11000);
  EXPECT_LT(layerList->Find(&menu.Fade().backgroundLayer), layerList->Count());
  EXPECT_LT(layerList->Find(&menu.Fade().highlightLayer), layerList->Count());
  EXPECT_EQ(menu.Fade().highlight.GetPixelRaw(400, 300), 0u);  // starts transparent
  EXPECT_EQ(menu.HoveredButton(), -1);
  EXPECT_EQ(menu.ChosenButton(), -1);
}

TEST_F(TitleMenu, ConstructionFadesOutMusicLeftPlaying) {
  TitleMenuWorld world;
  const int slot = vorbisPlayerManager->Play(5, "BGM_23.ogg", 44100, 2, true, 100, nullptr);
  ASSERT_GE(slot, 0);
  for (int tick = 0; tick < 10; ++tick) {  // under way before the menu comes
    world.Sound().Render(441);
    frameTick.fetch_add(1);
  }
  SceneMainMenu menu;
  // A fade point at least every two ticks, as the player refills its buffer.
  // The decoder thread refills on its own time: on a loaded machine it is
  // given the chance to each tick, and ticks enough.
  for (int tick = 0; tick < 5000 && vorbisPlayerManager->GetPlayer(slot); ++tick) {
    std::this_thread::yield();
    world.Sound().Render(441);
    frameTick.fetch_add(1);
    vorbisPlayerManager->Collect();
  }
  EXPECT_EQ(vorbisPlayerManager->GetPlayer(slot), nullptr);
}

TEST_F(TitleMenu, ButtonRectanglesComeFromTheCornersAndThePictureSizes) {
  TitleMenuWorld world("mainmenuAlbum.png");
  SceneMainMenu menu;
  const RECT expected[8] = {{128, 88, 278, 188}, {256, 96, 456, 196}, {480, 48, 580, 108}, {56, 200, 136, 260},
                            {200, 360, 280, 420}, {360, 320, 440, 380}, {544, 200, 644, 300}, {584, 360, 664, 420}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(menu.ButtonRect(i).left, expected[i].left);
    EXPECT_EQ(menu.ButtonRect(i).top, expected[i].top);
    EXPECT_EQ(menu.ButtonRect(i).right, expected[i].right);
    EXPECT_EQ(menu.ButtonRect(i).bottom, expected[i].bottom);
  }
  // The missing picture became a 100x100 opaque red one, which lights like any other.
  Move(menu, 600, 250);
  EXPECT_EQ(menu.HoveredButton(), 6);
  EXPECT_EQ(menu.Fade().highlight.GetPixelRaw(600, 250), 0xFFFF0000u);
}

TEST_F(TitleMenu, PointerMovesLightTheFirstButtonWhoseRectangleAndMaskHoldThePoint) {
  TitleMenuWorld world;
  SceneMainMenu menu;
  world.TakeLog();
  struct Step {
    int x, y;
    int hovered;
    Lines log;
  };
  const Step steps[] = {
      {10, 10, -1, {}},                                        // beside every button, nothing lit
      {150, 120, 0, {"check 0\n", "ent 0\n", "ok 0\n"}},       // onto button 0
      {151, 121, 0, {"check 0\n", "ent 0\n"}},                 // still on it: no redraw
      {260, 120, 0, {"check 0\n", "ent 0\n"}},                 // where 0 and 1 overlap only 0 is tried
      {300, 120, 1, {"check 1\n", "ent 1\n", "ok 1\n"}},       // onto button 1
      {485, 60, -1, {"check 2\n", "out 2\n"}},                 // button 2's rectangle, its mask transparent
      {490, 60, -1, {"check 2\n"}},                            // nothing lit, nothing to clear
      {60, 230, 3, {"check 3\n", "ent 3\n", "ok 3\n"}},        // mask alpha 0x80 hits
      {120, 230, -1, {"check 3\n", "out 3\n"}},                // alpha 0x7F does not
      {620, 380, 7, {"check 7\n", "ent 7\n", "ok 7\n"}},       // Exit
      {700, 580, -1, {"out 8\n"}},                             // off every rectangle
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
    Move(menu, s.x, s.y);
    EXPECT_EQ(menu.HoveredButton(), s.hovered);
    EXPECT_EQ(world.TakeLog(), s.log);
  }
}

TEST_F(TitleMenu, TheLitLookIsTheButtonPictureCopiedInAndClearedWhenLeft) {
  TitleMenuWorld world;
  SceneMainMenu menu;
  const CImage& lit = menu.Fade().highlight;
  Move(menu, 150, 120);
  EXPECT_EQ(lit.GetPixelRaw(130, 90), Stored(ButtonColour(0)));
  EXPECT_EQ(lit.GetPixelRaw(277, 187), Stored(ButtonColour(0)));
  Move(menu, 300, 120);
  // Button 1 is drawn over the overlap; the rest of button 0's rectangle is clear again.
  EXPECT_EQ(lit.GetPixelRaw(300, 120), Stored(ButtonColour(1)));
  EXPECT_EQ(lit.GetPixelRaw(130, 90), 0u);
  EXPECT_EQ(lit.GetPixelRaw(250, 150), 0u);
  Move(menu, 10, 10);
  EXPECT_EQ(lit.GetPixelRaw(300, 120), 0u);
}

TEST_F(TitleMenu, PressesChooseTheLitButtonAndReleasesDoNothing) {
  struct Case {
    const char* what;
    int x, y, button;
    bool execResult;
  };
  const Case cases[] = {
      {"press beside every button", 10, 10, 1, true},
      {"press on a rectangle where the mask is transparent", 485, 60, 1, true},
      {"release over Exit", 620, 380, 0, true},
      {"press on Exit", 620, 380, 1, false},
      {"double click on Exit", 620, 380, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TitleMenuWorld world;
    SceneMainMenu menu;
    Press(menu, c.x, c.y, c.button);
    EXPECT_EQ(menu.Exec(), c.execResult);
    EXPECT_EQ(nextScene, nullptr);
  }
}

TEST_F(TitleMenu, AFailedChoiceIsReplacedByTheNextPress) {
  TitleMenuWorld world;
  SceneMainMenu menu;
  Press(menu, 10, 10);
  EXPECT_TRUE(menu.Exec());
  EXPECT_TRUE(menu.Exec());
  Press(menu, 620, 380);
  EXPECT_FALSE(menu.Exec());
}

TEST_F(TitleMenu, EachButtonHandsOverToItsSuccessorOnce) {
  const std::pair<int, int> points[7] = {{150, 120}, {300, 120}, {550, 60}, {60, 230}, {220, 380}, {380, 340}, {600, 250}};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    TitleMenuWorld world;
    successorsMade = 0;
    SceneMainMenu menu;
    Press(menu, points[i].first, points[i].second);
    EXPECT_TRUE(menu.Exec());
    ASSERT_NE(nextScene, nullptr);
    EXPECT_EQ(static_cast<StubScene*>(nextScene)->button, i);
    EXPECT_EQ(*startScriptName, i == 1 ? "fd_B01.sc" : "test.sc");
    // The driver goes on calling Exec while it shuts the menu down: nothing more happens.
    EXPECT_TRUE(menu.Exec());
    EXPECT_EQ(successorsMade, 1);
  }
}

TEST_F(TitleMenu, AChoiceWhileASuccessorWaitsDoesNothingAndExitIsIgnoredByTheDriver) {
  TitleMenuWorld world;
  auto* menu = new SceneMainMenu;
  currentScene = menu;
  Press(*menu, 300, 120);
  ASSERT_TRUE(SceneProc());
  Scene* waiting = nextScene;
  ASSERT_NE(waiting, nullptr);
  Press(*menu, 380, 340);  // the scenario menu
  EXPECT_TRUE(menu->Exec());
  EXPECT_EQ(nextScene, waiting);
  EXPECT_EQ(successorsMade, 1);
  Press(*menu, 620, 380);  // Exit: Exec says stop, but a successor waits
  EXPECT_FALSE(menu->Exec());
  EXPECT_TRUE(SceneProc());
}

TEST_F(TitleMenu, ExitEndsTheProgramThroughTheDriver) {
  TitleMenuWorld world;
  auto* menu = new SceneMainMenu;
  currentScene = menu;
  EXPECT_TRUE(SceneProc());
  Press(*menu, 620, 380);
  EXPECT_FALSE(SceneProc());
}

TEST_F(TitleMenu, WithoutItsSceneAChoiceIsLoggedAndTheMenuStays) {
  TitleMenuWorld world;
  SceneMainMenu::SetSuccessorFactory([](SceneMainMenu::TitleButton) -> Scene* { return nullptr; });
  SceneMainMenu menu;
  Press(menu, 150, 120);
  world.TakeLog();
  EXPECT_TRUE(menu.Exec());
  EXPECT_EQ(nextScene, nullptr);
  EXPECT_EQ(world.TakeLog(), (Lines{"SceneMainMenu::Exec() : SceneKoikoiSelect is not available yet.\n"}));
  EXPECT_TRUE(menu.Exec());
  EXPECT_TRUE(world.TakeLog().empty());  // logged once, not every pass
  Press(menu, 620, 380);
  EXPECT_FALSE(menu.Exec());
}

TEST_F(TitleMenu, FadeInTakes64TicksStartsTheMusicAndLightsTheButtonUnderTheCursor) {
  TitleMenuWorld world;
  world.Platform().TestWindow().SetCursorPos(POINT{380, 340});
  scrollClock = 500;
  SceneMainMenu menu;
  EXPECT_FALSE(menu.Init());  // first pass: music on, clock reset
  EXPECT_EQ(scrollClock.load(), 0u);
  ASSERT_GE(menu.Fade().musicSlot, 0);
  EXPECT_NE(vorbisPlayerManager->GetPlayer(menu.Fade().musicSlot), nullptr);
  struct Tick {
    uint32_t clock;
    int alpha;
    bool done;
  };
  for (const Tick& t : {Tick{0, 0, false}, Tick{1, 4, false}, Tick{40, 160, false}, Tick{63, 252, false},
                        Tick{64, 255, true}}) {
    SCOPED_TRACE(t.clock);
    scrollClock = t.clock;
    EXPECT_EQ(menu.Init(), t.done);
    EXPECT_EQ(menu.Fade().backgroundLayer.alpha, t.alpha);
  }
  EXPECT_EQ(menu.HoveredButton(), 5);  // lit without a pointer move
}

TEST_F(TitleMenu, TheMusicIsHeard) {
  TitleMenuWorld world;
  SceneMainMenu menu;
  menu.Init();
  ASSERT_GE(menu.Fade().musicSlot, 0);
  // The music fades in on the frame clock: one and a half seconds, 10 ms a step.
  int loudest = 0;
  for (int step = 0; step < 150; ++step) {
    for (int16_t s : world.Sound().Render(441)) loudest = std::max(loudest, std::abs(int(s)));
    frameTick.fetch_add(1);
  }
  EXPECT_GT(loudest, 1000);
}

TEST_F(TitleMenu, ShutdownBakesTheLitButtonInFadesOutAndWaitsForTheMusic) {
  TitleMenuWorld world;
  SceneMainMenu menu;
  FadeIn(menu);
  Move(menu, 300, 120);
  const int slot = menu.Fade().musicSlot;
  ASSERT_GE(slot, 0);
  scrollClock = 200;
  EXPECT_FALSE(menu.Shutdown());
  EXPECT_EQ(scrollClock.load(), 0u);
  EXPECT_FALSE(menu.Fade().highlightLayer.visible);
  EXPECT_TRUE(NearlyColour(menu.Fade().background.GetPixelRaw(300, 120), ButtonColour(1)));
  EXPECT_EQ(menu.Fade().background.GetPixelRaw(10, 10), Stored(RGB(0x20, 0x30, 0x40)));
  scrollClock = 32;
  EXPECT_FALSE(menu.Shutdown());
  EXPECT_EQ(menu.Fade().backgroundLayer.alpha, 127);
  scrollClock = 64;
  world.TakeLog();
  EXPECT_FALSE(menu.Shutdown());  // faded out, but the music player is still there
  EXPECT_EQ(menu.Fade().backgroundLayer.alpha, 0);
  vorbisPlayerManager->Stop(slot);
  vorbisPlayerManager->Collect();
  EXPECT_TRUE(menu.Shutdown());
  EXPECT_EQ(world.TakeLog(), (Lines{"BGM STOPPED (2)\n"}));
  EXPECT_EQ(menu.Fade().musicSlot, -1);
}

TEST_F(TitleMenu, WithMusicMutedNothingPlaysAndShutdownEndsWithTheFade) {
  TitleMenuWorld world;
  world.Settings().SetMuteBGM(true);
  SceneMainMenu menu;
  FadeIn(menu);
  EXPECT_EQ(menu.Fade().musicSlot, -1);
  for (int slot = 0; slot < CVorbisPlayerManager::kSlotCount; ++slot) EXPECT_EQ(vorbisPlayerManager->GetPlayer(slot), nullptr);
  EXPECT_FALSE(menu.Shutdown());
  scrollClock = 63;
  EXPECT_FALSE(menu.Shutdown());
  scrollClock = 64;
  EXPECT_TRUE(menu.Shutdown());
}

TEST_F(TitleMenu, WithoutAMaskNoButtonCanBeLitOrChosen) {
  TitleMenuWorld world("mainmenuMask.png");
  SceneMainMenu menu;
  Press(menu, 620, 380);
  EXPECT_EQ(menu.HoveredButton(), -1);
  EXPECT_TRUE(menu.Exec());
}

}  // namespace

// The scenario menu driven pass by pass on a fixture of plain pictures: the
// items picked through their masks, the descriptions, the buttons, the locks
// that the global variables open, the successors and the fades.
#include <gtest/gtest.h>

#include <thread>

#include <algorithm>
#include <string>
#include <vector>

#include "menus/SceneMainMenu.h"
#include "menus/SceneLoadGame.h"
#include "menus/SceneStoryMenu.h"
#include "menus/StoryLauncher.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/LayerList.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/scene/StartScriptName.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "tests/menus/ScenarioMenuFixture.h"
#include "tests/menus/TitleMenuWorld.h"

using namespace menus_test;
using Lines = std::vector<std::string>;

namespace {

// Carries both mouse coordinates as one value, so a table row or a helper takes a place on the
// screen as a single argument.
struct Point {
  int x, y;
};
// A point on each item's drawn shape in the fixture.
const Point kOnItem[8] = {{150, 400}, {350, 100}, {150, 250}, {400, 450}, {650, 500}, {260, 400}, {350, 300}, {50, 450}};
// This point lies on no item and in no button, so a press here counts as empty ground.
const Point kBeside{10, 10};

// Each test builds its own world, writes the pictures, sets any flags and only then constructs the
// menu, because the constructor already draws from the pictures and fixes which items are open.
// The helpers then feed mouse events straight to the menu, and Exec, Init and Shutdown are called
// by hand where the scene driver would call them.
class StoryMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list is shared by the tests, so stories recorded by an earlier one must not count in the
    // next.
    storiesStarted.clear();
    SetStorySceneFactory(MakeRecordedStory);
  }
  // The factory outlives the fixture, so it is taken out again and no later test gets the recorder
  // by accident.
  void TearDown() override { SetStorySceneFactory(nullptr); }

  // The last argument false marks a button event rather than a move. Button 1 is a press, 2 the
  // second press of a double click, and 0 in Release the button coming up.
  static void Press(SceneStoryMenu& m, Point p, int button = 1) { m.OnMouseAction(p.x, p.y, button, false); }
  static void Release(SceneStoryMenu& m, Point p) { m.OnMouseAction(p.x, p.y, 0, false); }
  // Sends the four events of a real double click: the plain first press picks the item, and the
  // second press, sent with 2, decides on it.
  static void DoubleClick(SceneStoryMenu& m, Point p) {
    Press(m, p);
    Release(m, p);
    Press(m, p, 2);
    Release(m, p);
  }
  // Down and up over a button: the GUI reports the click on the release.
  static void Click(SceneStoryMenu& m, int button) {
    // The middle of the rectangle is well clear of its half-open edges, so the click lands inside
    // whatever the button's size.
    const RECT& r = SceneStoryMenu::kButtons[button].rect;
    const Point p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    m.OnMouseAction(p.x, p.y, 0, true);
    Press(m, p);
    Release(m, p);
  }
  // One sample is enough: (600, 240) lies inside the description area, and every description in
  // the fixture is a plain picture of its own colour.
  static uint32_t DescriptionPixel(const SceneStoryMenu& m) { return m.Fade().background.GetPixelRaw(600, 240); }
  // Each number is appended to "clear_A0", so 7 gives clear_A07. Only single digits make names of
  // that form.
  static void SetFlags(TitleMenuWorld& world, const std::vector<int>& numbers) {
    for (int n : numbers) world.Globals().Set("clear_A0" + std::to_string(n), 1);
  }
};

// The script name and the effect layer are first set to the opposite of what is expected, so the
// checks prove that the constructor changed them.
TEST_F(StoryMenu, ConstructionPreparesTheScreen) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  *startScriptName = "other.sc";
  effectLayer->visible = true;
  SceneStoryMenu menu;
  EXPECT_EQ(*startScriptName, "test.sc");
  EXPECT_FALSE(effectLayer->visible);
  EXPECT_EQ(menu.Fade().backgroundLayer.alpha, 0);
  EXPECT_EQ(menu.Fade().backgroundLayer.priority, 10500);
  EXPECT_EQ(menu.Fade().highlightLayer.priority, 11000);
  EXPECT_EQ(menu.Fade().background.GetPixelRaw(10, 10), Stored(kStoryModeColour));
  // The point (600, 345) is on Start, and a raw pixel of 0 is fully transparent.
  EXPECT_EQ(menu.Fade().highlight.GetPixelRaw(600, 345), 0u);  // no button drawn lit
  EXPECT_FALSE(menu.ButtonAt(0).IsEnabled());                  // Start waits for a pick
  EXPECT_TRUE(menu.ButtonAt(1).IsEnabled());
  EXPECT_TRUE(menu.ButtonAt(2).IsEnabled());
  EXPECT_EQ(menu.SelectedItem(), -1);
  EXPECT_EQ(menu.ShownDescription(), -1);
  EXPECT_EQ(menu.RequestedAction(), SceneStoryMenu::kNoAction);
  // The description area keeps the background's own picture.
  EXPECT_EQ(DescriptionPixel(menu), Stored(kStoryModeColour));
}

// Item 6 needs the flags 1 to 6, and item 7 needs 1 to 7. A07 alone therefore opens neither, and
// leaving out A01 keeps both shut even with the six later flags set.
TEST_F(StoryMenu, TheLastTwoItemsOpenOnlyWhenEveryEarlierScenarioIsCleared) {
  struct Case {
    const char* what;
    std::vector<int> flags;
    bool six, seven;
  };
  const Case cases[] = {
      {"no flag", {}, false, false},
      {"A01 to A05", {1, 2, 3, 4, 5}, false, false},
      {"A01 to A06", {1, 2, 3, 4, 5, 6}, true, false},
      {"A01 to A07", {1, 2, 3, 4, 5, 6, 7}, true, true},
      {"A07 alone", {7}, false, false},
      {"A02 to A07 without A01", {2, 3, 4, 5, 6, 7}, false, false},
      {"A08 counts for nothing", {8}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each case keeps the flags of one row from counting in the next.
    TitleMenuWorld world;
    WriteStoryMenuPictures(world.SystemFolder());
    SetFlags(world, c.flags);
    SceneStoryMenu menu;
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(menu.IsItemEnabled(i)) << i;
    EXPECT_EQ(menu.IsItemEnabled(6), c.six);
    EXPECT_EQ(menu.IsItemEnabled(7), c.seven);
  }
}

TEST_F(StoryMenu, OnlyTheExistenceOfAFlagCountsNotItsValue) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  // The value is the text "0", so a test for a value other than zero would leave both items shut.
  for (int n = 1; n <= 7; ++n) world.Globals().Set("clear_A0" + std::to_string(n), "0");
  SceneStoryMenu menu;
  EXPECT_TRUE(menu.IsItemEnabled(6));
  EXPECT_TRUE(menu.IsItemEnabled(7));
}

// The rectangles of the items overlap, so a transparent mask pixel must not end the search. At
// (260, 400) item 0's rectangle holds the point but its mask does not, and the search goes on to
// item 5.
TEST_F(StoryMenu, AnItemIsHitOnItsShapeAndAMissGoesOnToTheNextItem) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  SceneStoryMenu menu;
  struct Case {
    const char* what;
    Point p;
    int item;
  };
  // No flag is set here, so items 6 and 7 are locked and still found: ItemAt looks at shapes, not
  // at locks. Item 7's rectangle runs from x 16 up to but not including 112, so 16 hits and 112
  // misses.
  const Case cases[] = {
      {"item 0", {150, 400}, 0},
      {"where item 0's shape ends item 5 is found", {260, 400}, 5},
      {"item 1", {350, 100}, 1},
      {"below item 1's shape item 6 is found", {350, 200}, 6},
      {"below item 6's shape item 5 is found", {300, 360}, 5},
      {"mask alpha 0x80 hits", {150, 250}, 2},
      {"mask alpha 0x7F does not, and nothing else is there", {270, 200}, -1},
      {"item 3", {400, 450}, 3},
      {"item 4", {650, 500}, 4},
      {"item 7", {50, 450}, 7},
      {"top-left corner of item 7's rectangle", {16, 392}, 7},
      {"just outside it (half-open)", {112, 450}, -1},
      {"the description area", {600, 250}, -1},
      {"beside everything", {10, 10}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(menu.ItemAt(c.p.x, c.p.y), c.item);
  }
}

TEST_F(StoryMenu, PressesPickItemsAndShowTheirDescriptions) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  SceneStoryMenu menu;
  struct Step {
    const char* what;
    Point p;
    int button;
    int selected;
    bool start;
    int description;  // -1: the background's own
  };
  // The rows share one menu and each starts from the state the row before left, so their order
  // matters. An open item shows the description of its own number, a locked one 9, and dropping a
  // pick 8. The first miss has no pick to drop and so leaves -1.
  const Step steps[] = {
      {"a press beside every item with nothing picked changes nothing", kBeside, 1, -1, false, -1},
      {"a release on an item picks nothing", kOnItem[2], 0, -1, false, -1},
      {"a press on item 2 picks it", kOnItem[2], 1, 2, true, 2},
      {"a press on item 4 picks it instead", kOnItem[4], 1, 4, true, 4},
      {"a press on locked item 6 picks it and disables Start", kOnItem[6], 1, 6, false, 9},
      {"a press on item 0", kOnItem[0], 1, 0, true, 0},
      {"a press on empty ground drops the pick", kBeside, 1, -1, false, 8},
      {"locked item 7", kOnItem[7], 1, 7, false, 9},
      {"a press in the description area is empty ground too", {600, 250}, 1, -1, false, 8},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Press(menu, s.p, s.button);
    EXPECT_EQ(menu.SelectedItem(), s.selected);
    EXPECT_EQ(menu.ButtonAt(0).IsEnabled(), s.start);
    EXPECT_EQ(menu.ShownDescription(), s.description);
    // Comparing the pixel as well shows that the picture was really drawn and not just its number
    // stored.
    EXPECT_EQ(DescriptionPixel(menu), Stored(s.description < 0 ? kStoryModeColour : DescriptionColour(s.description)));
  }
  // All presses so far were single ones, which pick but never decide.
  EXPECT_FALSE(menu.Decided());
}

// The area spans x 468 to 731 and y 156 to 331, which is 264 by 176 pixels. The samples are its
// first and last pixel, then neighbours one step outside.
TEST_F(StoryMenu, TheDescriptionFillsItsAreaAndNothingElse) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  SceneStoryMenu menu;
  Press(menu, kOnItem[3]);
  const CImage& bg = menu.Fade().background;
  EXPECT_EQ(bg.GetPixelRaw(468, 156), Stored(DescriptionColour(3)));
  EXPECT_EQ(bg.GetPixelRaw(731, 331), Stored(DescriptionColour(3)));
  EXPECT_EQ(bg.GetPixelRaw(467, 156), Stored(kStoryModeColour));
  EXPECT_EQ(bg.GetPixelRaw(732, 331), Stored(kStoryModeColour));
  EXPECT_EQ(bg.GetPixelRaw(731, 332), Stored(kStoryModeColour));
}

TEST_F(StoryMenu, AMissingOrOversizedDescriptionNeverReachesBeyondItsArea) {
  // smo3 is missing (the loader leaves a blank 800x600 picture) and smo4 is
  // a whole screen: each replaces the description area alone.
  TitleMenuWorld world;
  // The first list names the pictures left out, the second those written at the size of a whole
  // screen.
  WriteStoryMenuPictures(world.SystemFolder(), {"smo3.png"}, {"smo4.png"});
  SceneStoryMenu menu;
  const CImage& bg = menu.Fade().background;
  for (int item : {3, 4}) {
    SCOPED_TRACE(item);
    Press(menu, kOnItem[item]);
    EXPECT_EQ(menu.ShownDescription(), item);
    // The first four points lie one pixel outside the left, right, top and bottom edges of the
    // area. The others would show a picture that spilled far across the screen.
    for (const Point p : {Point{467, 200}, Point{732, 200}, Point{600, 155}, Point{600, 332}, Point{10, 10},
                          Point{799, 599}, Point{400, 450}})
      EXPECT_EQ(bg.GetPixelRaw(p.x, p.y), Stored(kStoryModeColour)) << p.x << "," << p.y;
  }
  // The oversized picture shows its own top-left part in the area.
  EXPECT_EQ(DescriptionPixel(menu), Stored(DescriptionColour(4)));
  // The missing one leaves the area plain and opaque: the menu under it stays whole.
  Press(menu, kOnItem[3]);
  // The top byte of a raw pixel is its alpha, so this asks for full opacity and leaves the colour
  // open.
  EXPECT_EQ(DescriptionPixel(menu) >> 24, 0xFFu);
}

// A button lies on ground without items, where a press would normally drop the pick. Presses in a
// button's rectangle must be kept from that, or clicking Start would lose the item it is to start.
TEST_F(StoryMenu, PressesInsideTheButtonsNeverChangeThePick) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  SceneStoryMenu menu;
  Press(menu, kOnItem[1]);
  for (const auto& b : SceneStoryMenu::kButtons) {
    SCOPED_TRACE(b.id);
    Press(menu, Point{b.rect.left, b.rect.top});
    Release(menu, Point{b.rect.left, b.rect.top});
    // The right and bottom edges are not part of the rectangle, so its last pixel is one less on
    // both axes. Sending 2 covers the double click too.
    Press(menu, Point{b.rect.right - 1, b.rect.bottom - 1}, 2);
    EXPECT_EQ(menu.SelectedItem(), 1);
    EXPECT_EQ(menu.ShownDescription(), 1);
  }
}

// Item i runs the script numbered i + 1, so item 0 starts fd_A01.sc and item 7 starts fd_A08.sc.
// All seven flags are set because items 6 and 7 would otherwise be locked.
TEST_F(StoryMenu, EveryOpenItemStartsItsScriptOnADoubleClick) {
  const char* scripts[8] = {"fd_A01.sc", "fd_A02.sc", "fd_A03.sc", "fd_A04.sc",
                            "fd_A05.sc", "fd_A06.sc", "fd_A07.sc", "fd_A08.sc"};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    TitleMenuWorld world;
    WriteStoryMenuPictures(world.SystemFolder());
    SetFlags(world, {1, 2, 3, 4, 5, 6, 7});
    // SetUp runs once for the whole test, so the list has to be emptied again on each round.
    storiesStarted.clear();
    SceneStoryMenu menu;
    world.TakeLog();
    DoubleClick(menu, kOnItem[i]);
    // The whole log is compared, so the first press and both releases must write nothing.
    EXPECT_EQ(world.TakeLog(), (Lines{"決定 " + std::to_string(i) + "\n"}));
    EXPECT_TRUE(menu.Decided());
    EXPECT_TRUE(menu.Exec());
    // Exec uses up the decision, which is why the later pass starts no second story.
    EXPECT_FALSE(menu.Decided());
    ASSERT_NE(dynamic_cast<RecordedStory*>(nextScene), nullptr);
    EXPECT_EQ(*startScriptName, scripts[i]);
    EXPECT_EQ(startScriptOrigin, StoryOrigin::kScenarioMenu);  // where a script that does not load goes back to
    EXPECT_EQ(storiesStarted, (Lines{scripts[i]}));
    EXPECT_TRUE(menu.Exec());  // later passes while the driver shuts the menu down
    EXPECT_EQ(storiesStarted.size(), 1u);
  }
}

// The log is searched for the one line about Start instead of being compared whole, so other lines
// written during the click do not matter.
TEST_F(StoryMenu, StartStartsThePickedItemAndIsDeadWithoutOne) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  SceneStoryMenu menu;
  world.TakeLog();
  Click(menu, 0);  // disabled: never hit
  const Lines dead = world.TakeLog();
  EXPECT_EQ(std::find(dead.begin(), dead.end(), "SceneStoryMenu::HandleMouseClicked( Start ) is called.\n"), dead.end());
  EXPECT_FALSE(menu.Decided());
  Press(menu, kOnItem[5]);
  Release(menu, kOnItem[5]);
  // Drops what the pick wrote, so that only lines from the click are searched.
  world.TakeLog();
  Click(menu, 0);
  const Lines log = world.TakeLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "SceneStoryMenu::HandleMouseClicked( Start ) is called.\n"), log.end());
  EXPECT_TRUE(menu.Decided());
  EXPECT_TRUE(menu.Exec());
  EXPECT_EQ(storiesStarted, (Lines{"fd_A06.sc"}));
}

// A double click on a locked item still counts as decided. It is Exec that starts nothing and
// clears the decision, after which the same menu can start an open item.
TEST_F(StoryMenu, ALockedItemNeverStarts) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  SetFlags(world, {1, 2, 3, 4, 5, 6});  // item 6 open, item 7 locked
  SceneStoryMenu menu;
  DoubleClick(menu, kOnItem[7]);
  EXPECT_EQ(menu.ShownDescription(), SceneStoryMenu::kDescriptionLocked);
  EXPECT_TRUE(menu.Decided());
  Click(menu, 0);  // Start stays disabled
  EXPECT_TRUE(menu.Exec());
  EXPECT_EQ(nextScene, nullptr);
  EXPECT_FALSE(menu.Decided());
  EXPECT_EQ(*startScriptName, "test.sc");
  DoubleClick(menu, kOnItem[6]);
  EXPECT_TRUE(menu.Exec());
  EXPECT_EQ(storiesStarted, (Lines{"fd_A07.sc"}));
}

TEST_F(StoryMenu, ReturnAndTheRightButtonGoBackToTheTitleMenu) {
  {
    TitleMenuWorld world;
    WriteStoryMenuPictures(world.SystemFolder());
    SceneStoryMenu menu;
    world.TakeLog();
    Click(menu, 2);
    EXPECT_EQ(menu.RequestedAction(), SceneStoryMenu::kReturn);
    EXPECT_TRUE(menu.Exec());
    EXPECT_NE(dynamic_cast<SceneMainMenu*>(nextScene), nullptr);
    Scene* waiting = nextScene;
    // A second pass must leave the same title menu waiting, not make another one, so the pointers
    // are compared.
    EXPECT_TRUE(menu.Exec());
    EXPECT_EQ(nextScene, waiting);
  }
  {
    TitleMenuWorld world;
    WriteStoryMenuPictures(world.SystemFolder());
    SceneStoryMenu menu;
    world.TakeLog();
    EXPECT_TRUE(menu.OnRButtonClicked());  // taken: no popup menu
    const Lines log = world.TakeLog();
    // Calling front() on an empty vector is undefined, so the test stops here if nothing was
    // logged.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "SceneStoryMenu::OnMouseRButtonClicked() is called.\n");
    EXPECT_TRUE(menu.Exec());  // the next scene is chosen here
    ASSERT_NE(dynamic_cast<SceneMainMenu*>(nextScene), nullptr);
    Scene* waiting = nextScene;
    EXPECT_TRUE(menu.OnRButtonClicked());
    EXPECT_TRUE(menu.Exec());
    EXPECT_EQ(nextScene, waiting);
  }
}

// As with Return, the request is only noted by the click, and Exec makes the scene. The second
// pass must keep the same launcher.
TEST_F(StoryMenu, LoadGoesOnToTheLoadLauncherOnce) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  SceneStoryMenu menu;
  Click(menu, 1);
  EXPECT_EQ(menu.RequestedAction(), SceneStoryMenu::kLoad);
  EXPECT_TRUE(menu.Exec());
  Scene* launcher = nextScene;
  ASSERT_NE(dynamic_cast<SceneLoadGame*>(launcher), nullptr);
  EXPECT_TRUE(menu.Exec());
  EXPECT_EQ(nextScene, launcher);
}

TEST_F(StoryMenu, NothingStartsWhileASuccessorWaits) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  SceneStoryMenu menu;
  // A successor put in place by hand stands for a choice made earlier. Exec must neither replace
  // it nor touch the start script's name.
  nextScene = new RecordedStory("waiting");
  DoubleClick(menu, kOnItem[0]);
  EXPECT_TRUE(menu.Exec());
  EXPECT_EQ(static_cast<RecordedStory*>(nextScene)->script, "waiting");
  EXPECT_TRUE(storiesStarted.empty());
  EXPECT_EQ(*startScriptName, "test.sc");
}

TEST_F(StoryMenu, WithoutAStorySceneTheLauncherSaysSoOnceAndTheMenuStays) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  // Takes out the recorder that SetUp installed, so the launcher has nothing to make a story with.
  SetStorySceneFactory(nullptr);
  SceneStoryMenu menu;
  DoubleClick(menu, kOnItem[0]);
  world.TakeLog();
  EXPECT_TRUE(menu.Exec());
  EXPECT_EQ(nextScene, nullptr);
  EXPECT_EQ(world.TakeLog(), (Lines{"StartStory() : the story scene is not available yet.\n"}));
  // Another item is tried, so the silence shows that the message is given once for the launcher
  // and not once for each item.
  DoubleClick(menu, kOnItem[1]);
  world.TakeLog();
  EXPECT_TRUE(menu.Exec());
  EXPECT_TRUE(world.TakeLog().empty());
}

// Moving from Load to the disabled Start must clear Load's look without drawing Start's. Once a
// press on item 0 has enabled Start, the same move lights it.
TEST_F(StoryMenu, TheButtonsLightUnderThePointer) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  SceneStoryMenu menu;
  const CImage& lit = menu.Fade().highlight;
  menu.OnMouseAction(600, 370, 0, true);  // over Load
  EXPECT_EQ(lit.GetPixelRaw(552, 363), Stored(StoryButtonColour(1)));
  EXPECT_EQ(lit.GetPixelRaw(727, 380), Stored(StoryButtonColour(1)));
  EXPECT_EQ(lit.GetPixelRaw(600, 345), 0u);
  menu.OnMouseAction(600, 345, 0, true);  // over Start, which is disabled
  EXPECT_EQ(lit.GetPixelRaw(600, 370), 0u);
  EXPECT_EQ(lit.GetPixelRaw(600, 345), 0u);
  Press(menu, kOnItem[0]);
  menu.OnMouseAction(600, 345, 0, true);
  EXPECT_EQ(lit.GetPixelRaw(600, 345), Stored(StoryButtonColour(0)));
}

TEST_F(StoryMenu, MissingMasksAndLooksArePlainPicturesOfTheirOwnSize) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder(), {"smm3.png", "smLoadOver.png"});
  SceneStoryMenu menu;
  // The stand-in mask covers the top-left 100x100 of item 3's rectangle only.
  EXPECT_EQ(menu.ItemAt(336, 376), 3);
  EXPECT_EQ(menu.ItemAt(435, 475), 3);
  EXPECT_EQ(menu.ItemAt(436, 450), -1);
  EXPECT_EQ(menu.ItemAt(400, 476), -1);
  // The stand-in look is the button's size: lit, it covers nothing else.
  menu.OnMouseAction(600, 370, 0, true);
  const CImage& lit = menu.Fade().highlight;
  EXPECT_EQ(lit.GetPixelRaw(727, 380) >> 24, 0xFFu);
  // Load ends before y 381 and x 728, so these two samples are the first pixels below it and to
  // its right.
  EXPECT_EQ(lit.GetPixelRaw(600, 381), 0u);
  EXPECT_EQ(lit.GetPixelRaw(728, 370), 0u);
}

// The fade-in alpha is four times the clock, held at 255: 63 gives 252 and 64 would give 256.
// Shutdown needs both the end of its own fade and the music player gone before it returns true.
TEST_F(StoryMenu, FadesInWithItsMusicAndOutUntilTheMusicIsGone) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  world.Platform().TestWindow().SetCursorPos(POINT{600, 370});
  // A clock that is not zero shows that the first Init pass resets it.
  scrollClock = 300;
  SceneStoryMenu menu;
  EXPECT_FALSE(menu.Init());
  EXPECT_EQ(scrollClock.load(), 0u);
  const int slot = menu.Fade().musicSlot;
  ASSERT_GE(slot, 0);
  ASSERT_NE(vorbisPlayerManager->GetPlayer(slot), nullptr);
  scrollClock = 63;
  EXPECT_FALSE(menu.Init());
  EXPECT_EQ(menu.Fade().backgroundLayer.alpha, 252);
  scrollClock = 64;
  EXPECT_TRUE(menu.Init());
  EXPECT_EQ(menu.Fade().backgroundLayer.alpha, 255);
  // No cursor step: nothing lights until the pointer moves.
  EXPECT_EQ(menu.Fade().highlight.GetPixelRaw(600, 370), 0u);

  Press(menu, kOnItem[2]);
  menu.OnMouseAction(600, 370, 0, true);
  // The first pass draws the lit button into the background and hides the highlight layer, so the
  // button fades out together with the picture under it.
  EXPECT_FALSE(menu.Shutdown());
  EXPECT_FALSE(menu.Fade().highlightLayer.visible);
  // Baked in, within the rounding of a blend at full opacity.
  const uint32_t baked = menu.Fade().background.GetPixelRaw(600, 370), want = Stored(StoryButtonColour(1));
  // Blue, green and red are compared one by one, and the alpha byte is left out.
  for (int shift : {0, 8, 16}) EXPECT_NEAR(int((baked >> shift) & 0xFF), int((want >> shift) & 0xFF), 1);
  scrollClock = 64;
  world.TakeLog();
  // The fade is over, but the player still holds its slot, so the menu has to stay.
  EXPECT_FALSE(menu.Shutdown());
  vorbisPlayerManager->Stop(slot);
  // Stop alone is not relied on: Collect is called as well before Shutdown is asked again.
  vorbisPlayerManager->Collect();
  EXPECT_TRUE(menu.Shutdown());
  EXPECT_EQ(world.TakeLog(), (Lines{"BGM STOPPED (2)\n"}));
}

// Without a music slot Shutdown has only the fade to wait for. Its first pass returns false
// although the clock already stands at 64, because that pass begins the fade-out, so the clock is
// set to 64 again afterwards.
TEST_F(StoryMenu, WithMusicMutedNothingPlays) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  world.Settings().SetMuteBGM(true);
  SceneStoryMenu menu;
  EXPECT_FALSE(menu.Init());
  EXPECT_EQ(menu.Fade().musicSlot, -1);
  scrollClock = 64;
  EXPECT_TRUE(menu.Init());
  EXPECT_FALSE(menu.Shutdown());
  scrollClock = 64;
  EXPECT_TRUE(menu.Shutdown());
}

TEST_F(StoryMenu, ConstructionFadesOutMusicLeftPlaying) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  const int slot = vorbisPlayerManager->Play(5, "BGM_23.ogg", 44100, 2, true, 100, nullptr);
  ASSERT_GE(slot, 0);
  SceneStoryMenu menu;
  // The decoder thread refills on its own time: on a loaded machine it is
  // given the chance to each tick, and ticks enough.
  for (int tick = 0; tick < 5000 && vorbisPlayerManager->GetPlayer(slot); ++tick) {
    std::this_thread::yield();
    world.Sound().Render(441);
    // Sound and frame clock advance together, 441 samples or 10 ms a tick, so the fade-out can run
    // its course. Collect then removes the finished player, which ends the loop. The limit of 5000
    // ticks turns a player that never ends into a failed check instead of a hang.
    frameTick.fetch_add(1);
    vorbisPlayerManager->Collect();
  }
  EXPECT_EQ(vorbisPlayerManager->GetPlayer(slot), nullptr);
}

}  // namespace

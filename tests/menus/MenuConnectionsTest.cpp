// How the menus reach each other and the story: the title menu's scenario,
// extra-scenario and card-game-story buttons, the hooks the frame and the
// story's end use, the window procedure's return commands, and a story's
// card game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "koikoi/game/KoikoiStates.h"
#include "koikoi/view/PanelOyakime.h"
#include "koikoi/view/SceneKoikoi.h"
#include "menus/MenuHooks.h"
#include "menus/SceneKoikoiSelect.h"
#include "menus/SceneMainMenu.h"
#include "menus/SceneStoryMenu.h"
#include "menus/SceneTGMenu.h"
#include "menus/StoryLauncher.h"
#include "runtime/frame/PopupMenuLayout.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/scene/StartScriptName.h"
#include "runtime/stores/VariableStore.h"
#include "story/engine/SceneGame.h"
#include "story/engine/StoryHooks.h"
#include "tests/menus/ScenarioMenuFixture.h"
#include "tests/menus/TitleMenuWorld.h"

using namespace menus_test;
using Lines = std::vector<std::string>;

namespace {

// Saves the three menu hooks around each test, since InstallMenuHooks overwrites globals that
// outlast it. The card-game hooks, makeKoikoiScene and makeKoikoiSelectScene, are not saved here:
// a test that needs them empty, before or after, clears them itself.
class MenuConnections : public ::testing::Test {
 protected:
  void SetUp() override {
    storiesStarted.clear();
    SetStorySceneFactory(MakeRecordedStory);
    saved_[0] = makeMainMenuScene;
    saved_[1] = makeStoryMenuScene;
    saved_[2] = makeExtraMenuScene;
  }
  void TearDown() override {
    SetStorySceneFactory(nullptr);
    makeMainMenuScene = saved_[0];
    makeStoryMenuScene = saved_[1];
    makeExtraMenuScene = saved_[2];
  }
  // A point on each title button's shape in the title menu's fixture.
  static void PressTitleButton(SceneMainMenu& menu, SceneMainMenu::TitleButton button) {
    // Indexed by the button's enum value, so the points must stay in the order of TitleButton. The
    // press only leaves a choice in the menu; the tests call Exec afterwards to have it carried
    // out.
    const POINT points[8] = {{150, 120}, {300, 120}, {550, 60}, {60, 230}, {220, 380}, {380, 340}, {600, 250}, {620, 380}};
    const int x = points[int(button)].x, y = points[int(button)].y;
    menu.OnMouseAction(x, y, 0, true);
    menu.OnMouseAction(x, y, 1, false);
  }
  Scene* (*saved_[3])() = {};
};

// Each case gets a world and menu of its own, so the scene found in nextScene can only come from
// this case's button. Both picture sets are written, whichever menu opens.
TEST_F(MenuConnections, TheTitleMenuOpensBothScenarioMenus) {
  struct Case {
    SceneMainMenu::TitleButton button;
    bool story;
  };
  for (const Case c : {Case{SceneMainMenu::TitleButton::kStoryMenu, true}, Case{SceneMainMenu::TitleButton::kTG, false}}) {
    SCOPED_TRACE(int(c.button));
    TitleMenuWorld world;
    WriteStoryMenuPictures(world.SystemFolder());
    WriteTGMenuPictures(world.SystemFolder());
    SceneMainMenu menu;
    PressTitleButton(menu, c.button);
    EXPECT_TRUE(menu.Exec());
    if (c.story)
      EXPECT_NE(dynamic_cast<SceneStoryMenu*>(nextScene), nullptr);
    else
      EXPECT_NE(dynamic_cast<SceneTGMenu*>(nextScene), nullptr);
  }
}

TEST_F(MenuConnections, TheCardGameStoryStartsStraightFromTheTitleMenu) {
  TitleMenuWorld world;
  SceneMainMenu menu;
  PressTitleButton(menu, SceneMainMenu::TitleButton::kCardStory);
  EXPECT_TRUE(menu.Exec());
  ASSERT_NE(dynamic_cast<RecordedStory*>(nextScene), nullptr);
  EXPECT_EQ(*startScriptName, "fd_B01.sc");
  EXPECT_EQ(startScriptOrigin, StoryOrigin::kTitleMenu);  // where a script that does not load goes back to
  EXPECT_TRUE(menu.Exec());
  // The whole list is compared after the second Exec, so a story started twice, or one with
  // another script, would fail here.
  EXPECT_EQ(storiesStarted, (Lines{"fd_B01.sc"}));
}

TEST_F(MenuConnections, WithoutAStorySceneTheTitleMenuStaysAndCanChooseAgain) {
  TitleMenuWorld world;
  // Takes away the factory that SetUp installed, which leaves the launcher nothing to make a story
  // with.
  SetStorySceneFactory(nullptr);
  SceneMainMenu menu;
  PressTitleButton(menu, SceneMainMenu::TitleButton::kCardStory);
  // Empties the log so that the comparison below sees only what Exec writes.
  world.TakeLog();
  EXPECT_TRUE(menu.Exec());
  EXPECT_EQ(nextScene, nullptr);
  EXPECT_EQ(world.TakeLog(), (Lines{"StartStory() : the story scene is not available yet.\n"}));
  // The failed choice has to be given up, back to -1, or the menu could not take the Exit press
  // that follows. Exit is the case where Exec returns false.
  EXPECT_EQ(menu.ChosenButton(), -1);
  PressTitleButton(menu, SceneMainMenu::TitleButton::kExit);
  EXPECT_FALSE(menu.Exec());
}

TEST_F(MenuConnections, TheHooksMakeTheThreeMenus) {
  TitleMenuWorld world;
  WriteStoryMenuPictures(world.SystemFolder());
  WriteTGMenuPictures(world.SystemFolder());
  // Emptied first, so that the checks below prove InstallMenuHooks filled them and not an earlier
  // test.
  makeMainMenuScene = makeStoryMenuScene = makeExtraMenuScene = nullptr;
  InstallMenuHooks();
  ASSERT_NE(makeMainMenuScene, nullptr);
  ASSERT_NE(makeStoryMenuScene, nullptr);
  ASSERT_NE(makeExtraMenuScene, nullptr);
  Scene* scenes[3] = {makeMainMenuScene(), makeStoryMenuScene(), makeExtraMenuScene()};
  EXPECT_NE(dynamic_cast<SceneMainMenu*>(scenes[0]), nullptr);
  EXPECT_NE(dynamic_cast<SceneStoryMenu*>(scenes[1]), nullptr);
  EXPECT_NE(dynamic_cast<SceneTGMenu*>(scenes[2]), nullptr);
  // These scenes were never handed to the driver through nextScene or currentScene, so the test
  // owns them and deletes them itself.
  for (Scene* s : scenes) delete s;
}

TEST_F(MenuConnections, TheWindowProceduresReturnCommandsOpenTheScenarioMenus) {
  struct Case {
    UINT command;
    bool story;
  };
  for (const Case c : {Case{menu_command::kScenarioMenu, true}, Case{menu_command::kExtraMenu, false}}) {
    SCOPED_TRACE(c.command);
    TitleMenuWorld world;
    WriteStoryMenuPictures(world.SystemFolder());
    WriteTGMenuPictures(world.SystemFolder());
    InstallMenuHooks();
    platform::Window* window = world.Platform().window.get();
    window->Create("class", "title", 800, 600);
    // Answers are queued before the message is sent, because MainWndProc asks its question during
    // the call. The same command goes out twice: No must leave nextScene empty, and Yes must fill
    // it.
    world.Platform().TestDialogs().answers.push_back(IDNO);
    MainWndProc(window, WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
    EXPECT_EQ(nextScene, nullptr);  // the question answered No
    world.Platform().TestDialogs().answers.push_back(IDYES);
    MainWndProc(window, WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
    if (c.story)
      EXPECT_NE(dynamic_cast<SceneStoryMenu*>(nextScene), nullptr);
    else
      EXPECT_NE(dynamic_cast<SceneTGMenu*>(nextScene), nullptr);
  }
}

TEST_F(MenuConnections, TheTitleMenusFreeMatchButtonOpensTheOpponentSelection) {
  TitleMenuWorld world;
  SceneMainMenu menu;
  PressTitleButton(menu, SceneMainMenu::TitleButton::kFreeMatch);
  EXPECT_TRUE(menu.Exec());
  EXPECT_NE(dynamic_cast<SceneKoikoiSelect*>(nextScene), nullptr);
}

TEST_F(MenuConnections, TheCardGamesReturnCommandOpensANewOpponentSelection) {
  TitleMenuWorld world;
  makeKoikoiSelectScene = nullptr;
  InstallMenuHooks();
  ASSERT_NE(makeKoikoiSelectScene, nullptr);
  platform::Window* window = world.Platform().window.get();
  window->Create("class", "title", 800, 600);
  world.Platform().TestDialogs().answers.push_back(IDNO);
  MainWndProc(window, WM_COMMAND, MAKEWPARAM(menu_command::kOpponentSelect, 0), 0);
  EXPECT_EQ(nextScene, nullptr);  // the question answered No
  world.Platform().TestDialogs().answers.push_back(IDYES);
  MainWndProc(window, WM_COMMAND, MAKEWPARAM(menu_command::kOpponentSelect, 0), 0);
  EXPECT_NE(dynamic_cast<SceneKoikoiSelect*>(nextScene), nullptr);
  // The selection still waiting in nextScene is dropped while the world it was made in is alive.
  ResetSceneDriver();
  makeKoikoiSelectScene = nullptr;
}

// A match made directly, with no story in returnScene, is a free one. Its end is forced by taking
// the panel away and setting the final state, after which one Exec must return false and leave the
// selection in nextScene.
TEST_F(MenuConnections, AFreeMatchsEndGoesBackToTheOpponentSelection) {
  TitleMenuWorld world;
  makeKoikoiSelectScene = nullptr;
  InstallMenuHooks();
  auto* match = new SceneKoikoi(3);
  currentScene = match;
  match->ShowPanel(nullptr);
  match->Game().state = KOIKOI_FINISH_THISGAME;
  EXPECT_FALSE(match->Exec());
  EXPECT_NE(dynamic_cast<SceneKoikoiSelect*>(nextScene), nullptr);
  ResetSceneDriver();
  makeKoikoiSelectScene = nullptr;
  makeKoikoiScene = nullptr;
}

// Follows a story's match the whole way: the script command makes it, the driver switches to it,
// the ceremony is clicked through, the last month is forced to end, and the driver returns to the
// same SceneGame with the winner in the story's variables.
TEST_F(MenuConnections, AStorysExecKoikoiPlaysAMatchAndComesBackWithTheWinner) {
  TitleMenuWorld world;
  VariableStore story;
  storyVariables = &story;
  makeKoikoiScene = nullptr;
  InstallMenuHooks();
  ASSERT_NE(makeKoikoiScene, nullptr);

  auto* game = new SceneGame();
  currentScene = game;
  game->Execute("koikoi", "ng");
  // The story is kept here as the scene to come back to while the match runs; it must be empty
  // again once the story is current.
  EXPECT_EQ(returnScene, game);
  auto* match = dynamic_cast<SceneKoikoi*>(nextScene);
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->Opponent(), 2);
  EXPECT_TRUE(match->FromScript()) << "a story's match, whatever its store says";
  EXPECT_FALSE(match->Options().FromScript()) << "the rules come from the settings without the story's marker";

  SceneProc();
  ASSERT_EQ(currentScene, match);
  // The dealer ceremony first: the first card, then clicks through its waits.
  auto* ceremony = dynamic_cast<PanelOyakime*>(match->GamePanel());
  ASSERT_NE(ceremony, nullptr);
  // Two pixels in from the card's corner, so the click lands on the card itself and not on its
  // edge.
  const Rectangle card = ceremony->CardScreenRect(0);
  match->OnMouseAction(card.left + 2, card.top + 2, 1, false);
  match->OnMouseAction(card.left + 2, card.top + 2, 0, false);
  // The bound of 1000 passes turns a ceremony that hangs into a failed assertion below, not an
  // endless test.
  for (int i = 0; i < 1000 && match->GamePanel() != nullptr; ++i) {
    SceneProc();
    match->OnMouseAction(10, 10, 1, false);
  }
  ASSERT_EQ(match->GamePanel(), nullptr);
  KoikoiGame& rules = match->Game();
  // Months count from zero, so monthsToPlay - 1 is the last one: with 12 to play, month is 11.
  // Ending that round should end the match, with 9 points to 3 for the player at index 1, who is
  // reported as "2".
  rules.state = KOIKOI_FINISH_ONEGAME;
  rules.month = rules.monthsToPlay - 1;
  rules.total[0] = 3;
  rules.total[1] = 9;
  for (int i = 0; i < 1000 && currentScene == match; ++i) {
    SceneProc();
    if (currentScene != match) break;  // the driver has deleted the match
    match->OnMouseAction(10, 10, 1, false);
  }
  EXPECT_EQ(currentScene, game);
  EXPECT_EQ(returnScene, nullptr);
  std::string winner;
  EXPECT_EQ(story.Get("winner", winner), 0);
  EXPECT_EQ(winner, "2");
  // The scenes must go before the function returns: story is declared after world and so is
  // destroyed first, and the SceneGame still current works with it through storyVariables.
  ResetSceneDriver();
  storyVariables = nullptr;
  makeKoikoiScene = nullptr;
}

// A story's match given up for the opponent selection or the title menu ends
// without a result: the story that waited for it is gone, a free match played
// next ends in the selection, and a later story may start a match of its own.
TEST_F(MenuConnections, AStorysMatchLeftForAMenuNeverHandsItsResultToTheStory) {
  for (const UINT command : {menu_command::kOpponentSelect, menu_command::kTitleMenu}) {
    SCOPED_TRACE(command);
    TitleMenuWorld world;
    VariableStore story;
    storyVariables = &story;
    InstallMenuHooks();
    platform::Window* window = world.Platform().window.get();
    window->Create("class", "title", 800, 600);

    auto* game = new SceneGame();
    currentScene = game;
    game->Execute("koikoi", "yu");
    auto* match = dynamic_cast<SceneKoikoi*>(nextScene);
    ASSERT_NE(match, nullptr);
    SceneProc();
    ASSERT_EQ(currentScene, match);
    ASSERT_EQ(returnScene, game);

    world.Platform().TestDialogs().answers.push_back(IDYES);
    // The match is current and the story waits in returnScene when the command arrives, so a
    // single Yes has to let go of both ties to the story.
    MainWndProc(window, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    EXPECT_EQ(returnScene, nullptr) << "the story waiting for the match is dropped";
    EXPECT_EQ(suspendedScene, nullptr);
    // The menu chosen stands in for the way to the next free match.
    ASSERT_NE(nextScene, nullptr);
    // No driver pass follows the command, so the test clears up by hand. Both driver pointers are
    // emptied as well, or the driver would be left holding deleted scenes.
    delete nextScene;
    nextScene = nullptr;
    currentScene = nullptr;
    delete match;

    // A free match played to its end goes back to the selection; the story stays gone.
    auto* free = new SceneKoikoi(1);
    currentScene = free;
    free->ShowPanel(nullptr);
    free->Game().state = KOIKOI_FINISH_THISGAME;
    EXPECT_FALSE(free->Exec());
    EXPECT_NE(dynamic_cast<SceneKoikoiSelect*>(nextScene), nullptr);
    EXPECT_EQ(suspendedScene, nullptr);
    // The store is the first story's and is still installed, so a result handed over by either
    // match would show up here.
    EXPECT_FALSE(story.Exists("winner"));
    ResetSceneDriver();

    // A later story's match is not refused.
    auto* later = new SceneGame();
    currentScene = later;
    later->Execute("koikoi", "ng");
    // returnScene has to be free for this: a leftover from the abandoned match would show as
    // another scene than later.
    EXPECT_EQ(returnScene, later);
    EXPECT_NE(dynamic_cast<SceneKoikoi*>(nextScene), nullptr);
    ResetSceneDriver();
    storyVariables = nullptr;
    makeKoikoiScene = nullptr;
    makeKoikoiSelectScene = nullptr;
  }
}

}  // namespace

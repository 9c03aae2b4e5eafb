// The card-game scene driven headless pass by pass: its waits, clicks, the
// captured-cards zoom, the end of a match, the popup items and the settings
// overlay with the music, and whole matches that must reach their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "koikoi/game/KoikoiStates.h"
#include "koikoi/rules/KoikoiLevels.h"
#include "koikoi/view/PanelOyakime.h"
#include "koikoi/view/SceneKoikoi.h"
#include "platform/PopupMenu.h"
#include "runtime/base/Clocks.h"
#include "runtime/frame/PopupMenuLayout.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/scene/SystemMenu.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/sound/VorbisStream.h"
#include "tests/koikoi/view/KoikoiSceneWorld.h"
#include "tests/koikoi/view/KoikoiStandIns.h"
#include "tests/koikoi/view/ScriptedPlayer.h"

namespace {

using koikoi_view_test::KoikoiSceneWorld;
using koikoi_view_test::StandInOverlay;
using koikoi_view_test::StandInScene;

struct OverlayRequest {
  int calls = 0;
  bool rulesEditable = true;
  bool storyMatch = false;
};
// Shared by the factory and the tests. SetUp clears it, and a test that opens overlays in a loop
// must clear it again before each round, because calls keeps counting.
OverlayRequest overlayRequest;

// Installed through makeKoikoiConfigMenu. The tests find the new overlay in systemMenu and delete
// it there themselves.
SystemMenu* MakeStandInOverlay(bool rulesEditable, bool storyMatch) {
  ++overlayRequest.calls;
  overlayRequest.rulesEditable = rulesEditable;
  overlayRequest.storyMatch = storyMatch;
  return new StandInOverlay();
}

// Holds one scene at a time in a headless world. The scene makers and scene pointers used here are
// globals that outlive a test, so TearDown ends the scene first and then unhooks the makers.
class SceneKoikoiTest : public ::testing::Test {
 protected:
  void SetUp() override { overlayRequest = {}; }
  void TearDown() override {
    scene.reset();
    makeKoikoiConfigMenu = nullptr;
    makeKoikoiSelectScene = nullptr;
    makeMainMenuScene = nullptr;
  }

  // Most tests put the game where they want it: the opening ceremony is
  // taken down unless asked for.
  SceneKoikoi& Make(int opponent = 1, bool withCeremony = false) {
    // The new scene is fully built before the assignment destroys the previous one, so for a
    // moment both exist. References returned by an earlier Make dangle after this line. Where two
    // scenes must not overlap, reset scene first.
    scene = std::make_unique<SceneKoikoi>(opponent);
    if (!withCeremony) scene->ShowPanel(nullptr);
    return *scene;
  }
  // Passes with the clock advancing, until Exec ends the scene; false when
  // it did not end within the frames.
  // The player answers by clicks.
  bool RunToEnd(int maxFrames, uint32_t ticksPerFrame = 5) {
    // The scripted player is bound to the current scene, so a run must not replace the scene on
    // its way.
    koikoi_view_test::ScriptedPlayer player(*scene);
    // The frame limit turns a stalled match into a false result instead of an endless loop. With
    // the default of 5 ticks a frame, 2000 frames cover 10000 ticks.
    for (int i = 0; i < maxFrames; ++i) {
      // Exec comes before the answer and the clock, so a scene already put in its final state ends
      // on the first pass without a click or a tick.
      if (!scene->Exec()) return true;
      player.Answer();
      world.Advance(ticksPerFrame);
    }
    return false;
  }

  // Declared before the scene so that it is built first and destroyed last: the scene uses the
  // world's settings, window and sound during its whole life.
  KoikoiSceneWorld world;
  std::unique_ptr<SceneKoikoi> scene;
};

// --- waits ------------------------------------------------------------------

struct WaitCase {
  int milliseconds;
  int speed;
  bool ctrlHeld;
  // The expected count left in the wait counter. The figures fit a tick of 10 ms rounded up, then
  // halved at speed 1 and quartered at speed 0 with the rest dropped: 375 ms gives 38, 19 and 9,
  // and 1 ms still gives 1.
  uint32_t ticks;
};

TEST_F(SceneKoikoiTest, WaitLoadsTicksScaledByTheGameSpeedAndNoneWhileCtrlIsHeld) {
  const WaitCase cases[] = {
      {.milliseconds = 375, .speed = 0, .ctrlHeld = false, .ticks = 9},
      {.milliseconds = 375, .speed = 1, .ctrlHeld = false, .ticks = 19},
      {.milliseconds = 375, .speed = 2, .ctrlHeld = false, .ticks = 38},
      {.milliseconds = 0, .speed = 2, .ctrlHeld = false, .ticks = 0},
      {.milliseconds = 1, .speed = 2, .ctrlHeld = false, .ticks = 1},
      {.milliseconds = 375, .speed = 2, .ctrlHeld = true, .ticks = 0},
      {.milliseconds = 800, .speed = 0, .ctrlHeld = true, .ticks = 0},
      // A hand-edited speed waits as the full speed does.
      {.milliseconds = 375, .speed = 5, .ctrlHeld = false, .ticks = 38},
      {.milliseconds = 375, .speed = -1, .ctrlHeld = false, .ticks = 38},
  };
  SceneKoikoi& s = Make();
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.milliseconds << " ms at speed " << c.speed << (c.ctrlHeld ? " with Ctrl" : ""));
    world.Settings().kkGameSpeed = c.speed;
    if (c.ctrlHeld) {
      world.Platform().TestWindow().keysDown.insert(VK_CONTROL);
    } else {
      // The set of held keys lasts from case to case, so a case without Ctrl has to empty it.
      world.Platform().TestWindow().keysDown.clear();
    }
    // Loads a value that no case expects, so a result of 0 proves that Wait wrote the counter and
    // did not just leave it alone.
    SetClock(koikoiWaitCounter, 777);
    s.Wait(c.milliseconds, 0);
    EXPECT_EQ(s.WaitCounter(), c.ticks);
  }
}

// A click ends the game's wait wholly: the game goes on in that frame and
// no tick of the wait is left.
TEST_F(SceneKoikoiTest, AClickEndsTheGamesWaitAndTheGameGoesOn) {
  SceneKoikoi& s = Make();
  ASSERT_EQ(s.Game().state, OP_OYAKIME);
  s.Wait(800, 0);
  // Guards the rest of the test: with an empty counter the next pass would move the game on, and
  // the click would prove nothing.
  ASSERT_GT(s.WaitCounter(), 0u);
  EXPECT_TRUE(s.Exec());
  EXPECT_EQ(s.Game().state, OP_OYAKIME) << "the wait holds the game";
  world.Click(s, 300, 420);
  EXPECT_TRUE(s.Exec());
  EXPECT_EQ(s.WaitCounter(), 0u);
  EXPECT_NE(s.Game().state, OP_OYAKIME);
}

TEST_F(SceneKoikoiTest, TheWaitCounterRunsDownOnTheProgramClock) {
  SceneKoikoi& s = Make();
  world.Settings().kkGameSpeed = 2;
  s.Wait(375, 0);
  // At full speed 375 ms loads 38 ticks, so 30 ticks later 8 are left. The next 10 are more than
  // the rest, and the counter must stop at 0 instead of wrapping round as an unsigned number.
  world.Advance(30);
  EXPECT_EQ(s.WaitCounter(), 8u);
  world.Advance(10);
  EXPECT_EQ(s.WaitCounter(), 0u);
}

TEST_F(SceneKoikoiTest, AGameSpeedOutsideTheSettingsRangeCountsAsTheFullSpeed) {
  SceneKoikoi& s = Make();
  for (int speed : {0, 1, 2}) {
    world.Settings().kkGameSpeed = speed;
    EXPECT_EQ(SpeedNumber(s.GetGameSpeed()), speed);
  }
  // Covers the first value above the range, values far above it and a negative one. They fall back
  // to full speed, not to the nearest end of the range, which for -1 would be speed 0.
  for (int speed : {3, 5, -1, 1000}) {
    world.Settings().kkGameSpeed = speed;
    EXPECT_EQ(s.GetGameSpeed(), KoikoiGameSpeed::kFull) << speed;
  }
}

// --- clicks ---------------------------------------------------------------------

TEST_F(SceneKoikoiTest, ADoublePressCountsTwoClicksAndOneConsumeDropsBoth) {
  SceneKoikoi& s = Make();
  s.OnMouseAction(300, 420, 1, false);
  s.OnMouseAction(300, 420, 0, false);
  s.OnMouseAction(300, 420, 2, false);
  s.OnMouseAction(310, 420, 0, true);
  // The press adds 1 and the double press adds 2, while the release and the move add nothing: 1 +
  // 0 + 2 + 0 = 3. ConsumeClick then answers for the whole pile at once, so its second call finds
  // nothing.
  EXPECT_EQ(s.PendingClicks(), 3);
  EXPECT_TRUE(s.ConsumeClick());
  EXPECT_EQ(s.PendingClicks(), 0);
  EXPECT_FALSE(s.ConsumeClick());
}

TEST_F(SceneKoikoiTest, AClickedCardButtonIsTakenOnceByItsNumber) {
  SceneKoikoi& s = Make();
  // The id is a small c with exactly two digits, from c00 to c19. Taking the number clears it, so
  // the second call returns -1.
  s.HandleMouseClicked(std::string("c03"));
  EXPECT_EQ(s.TakeClickedID(), 3);
  EXPECT_EQ(s.TakeClickedID(), -1);
  s.HandleMouseClicked(std::string("c19"));
  EXPECT_EQ(s.TakeClickedID(), 19);
  // An id no card button carries takes nothing, and drops what was clicked before.
  for (const char* other : {"c20", "C03", "c3", "", "c03 "}) {
    // A valid click comes first, so that -1 afterwards shows the bad id wiped the 5 and was not
    // merely ignored. The bad ids try a number past the last button, a capital, a single digit, an
    // empty text and a trailing space.
    s.HandleMouseClicked(std::string("c05"));
    s.HandleMouseClicked(std::string(other));
    EXPECT_EQ(s.TakeClickedID(), -1) << other;
  }
}

// --- the captured-cards zoom ------------------------------------------------------

struct ZoomCase {
  // The seat whose turn it is: 0 for the player, 1 for the opponent. The same state can open the
  // zoom for one seat and not for the other.
  int current;
  int state;
  bool opens;
};

TEST_F(SceneKoikoiTest, ACapturedBoxOpensTheZoomOnlyAtThePlayersChoiceOrDecisionOrTheOpponentsYaku) {
  const ZoomCase cases[] = {
      {.current = 0, .state = OP_CHOOSINGTEFUDA, .opens = true},
      {.current = 0, .state = KOIKOI_ISBREAKGAME, .opens = true},
      {.current = 1, .state = KOIKOI_DISPLAY_NPCYAKU, .opens = true},
      {.current = 1, .state = OP_CHOOSINGTEFUDA, .opens = false},
      {.current = 1, .state = KOIKOI_ISBREAKGAME, .opens = false},
      {.current = 0, .state = KOIKOI_DISPLAY_NPCYAKU, .opens = false},
      {.current = 0, .state = OP_CHOOSING, .opens = false},
      {.current = 0, .state = KOIKOI_KUBARI, .opens = false},
  };
  SceneKoikoi& s = Make();
  for (const ZoomCase& c : cases) {
    for (int box = 0; box < 2; ++box) {
      SCOPED_TRACE(testing::Message() << "seat " << c.current << " state " << c.state << " box " << box);
      // An open zoom would swallow the next press, so the one left by the previous round is closed
      // before the seat and state are set.
      s.ShowZoomPanel(nullptr);
      s.Game().current = c.current;
      s.Game().state = c.state;
      // Empties the log, so the checks below see this press alone and not a line from an earlier
      // case.
      world.TakeLog();
      // Row 540 lies in the lower box, number 0, and row 60 in the upper box, number 1. Column 700
      // is inside both.
      const int y = box == 0 ? 540 : 60;
      s.OnMouseAction(700, y, 1, false);
      // The hit on the box is logged in all these cases, also when the zoom stays shut, which
      // shows that the seat and the state refused it and not the position.
      EXPECT_TRUE(world.Logged("取り札box " + std::to_string(box)));
      EXPECT_EQ(s.ZoomPanel() != nullptr, c.opens);
      EXPECT_EQ(world.Logged("KOIKOI_ISBREAKGAME"), c.opens && c.state == KOIKOI_ISBREAKGAME);
    }
  }
}

TEST_F(SceneKoikoiTest, TheBoxesHoldTheirLeftAndTopEdgesButNotTheirRightAndBottomOnes) {
  struct Point {
    int x, y;
    bool inside;
  };
  // The boxes span columns 585 to 802, with rows 489 to 597 for the lower and 1 to 109 for the
  // upper. The first column and row past them, 803 and 598 or 110, are outside, so each box
  // measures 218 by 109 pixels.
  const Point points[] = {
      {585, 489, true}, {802, 597, true}, {584, 500, false}, {803, 500, false}, {700, 598, false},
      {700, 488, false}, {585, 1, true}, {802, 109, true}, {700, 0, false}, {700, 110, false},
  };
  SceneKoikoi& s = Make();
  for (const Point& p : points) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    s.ShowZoomPanel(nullptr);
    s.Game().current = 0;
    // Seat 0 in this state is a moment when a box does open the zoom, so the position alone
    // decides the outcome.
    s.Game().state = OP_CHOOSINGTEFUDA;
    s.OnMouseAction(p.x, p.y, 1, false);
    EXPECT_EQ(s.ZoomPanel() != nullptr, p.inside);
  }
}

TEST_F(SceneKoikoiTest, AMoveOrAReleaseOverABoxOpensNoZoom) {
  SceneKoikoi& s = Make();
  s.Game().current = 0;
  s.Game().state = OP_CHOOSINGTEFUDA;
  // The last two arguments are the button and the move flag: 0 with true is a move, 0 with false a
  // release. The seat and state would allow the zoom, so its absence comes from the kind of event.
  s.OnMouseAction(700, 540, 0, true);
  s.OnMouseAction(700, 540, 0, false);
  EXPECT_EQ(s.ZoomPanel(), nullptr);
}

TEST_F(SceneKoikoiTest, WhileTheZoomIsOpenEveryEventGoesToItAndTheGameHoldsUntilItCloses) {
  SceneKoikoi& s = Make();
  // The match as far as the player's first choice.
  koikoi_view_test::ScriptedPlayer player(s);
  // Reaching the state is not enough: the first card button must be enabled too, or the last press
  // of the test could not play the card.
  for (int i = 0; i < 20000 && !(s.Game().state == OP_CHOOSINGTEFUDA && s.CardButtons()->IsEnabled(0)); ++i) {
    ASSERT_TRUE(s.Exec());
    // The player answers while a panel is up and otherwise keeps still, so that it does not pick a
    // hand card before the test does.
    if (s.GamePanel() != nullptr) player.Answer();
    world.Advance(5);
  }
  // The loop also ends when its frames run out, so the state is checked again before the zoom is
  // tried.
  ASSERT_EQ(s.Game().state, OP_CHOOSINGTEFUDA);
  s.OnMouseAction(700, 540, 1, false);
  ASSERT_NE(s.ZoomPanel(), nullptr);
  // A press on a hand card reaches the zoom, not the card button, and closes it.
  const Rectangle card = s.CardButtons()->HitRect(0);
  s.OnMouseAction(card.left + 5, card.top + 5, 0, true);
  s.OnMouseAction(card.left + 5, card.top + 5, 1, false);
  s.OnMouseAction(card.left + 5, card.top + 5, 0, false);
  EXPECT_EQ(s.TakeClickedID(), -1);
  EXPECT_TRUE(s.ZoomPanel()->IsFinished());
  // The two are the press that opened the zoom and the press that closed it. The move and the
  // release between and after them do not count.
  EXPECT_EQ(s.PendingClicks(), 2);
  // This pass takes the finished zoom down and throws the clicks away. If they stayed, the closing
  // press could also act on the game underneath.
  EXPECT_TRUE(s.Exec());
  EXPECT_EQ(s.ZoomPanel(), nullptr);
  EXPECT_EQ(s.PendingClicks(), 0) << "the closing click is dropped";
  EXPECT_EQ(s.Game().state, OP_CHOOSINGTEFUDA);
  // With the zoom gone a press on the card plays it.
  player.Click(card.left + 5, card.top + 5);
  EXPECT_EQ(s.TakeClickedID(), 0);
}

TEST_F(SceneKoikoiTest, APressOnABoxAtAnotherMomentFallsThroughToTheCardButtons) {
  SceneKoikoi& s = Make();
  s.Game().current = 1;
  s.Game().state = OP_CHOOSINGTEFUDA;
  // Enables all twenty buttons by hand, since it is the opponent's turn. Without this a press that
  // takes no card would say nothing about where the event went.
  s.CardButtons()->SetCardButtonsEnabled(0, 19, true);
  // No card button lies under the boxes: the press reaches the manager and takes nothing.
  s.OnMouseAction(700, 540, 1, false);
  s.OnMouseAction(700, 540, 0, false);
  EXPECT_EQ(s.ZoomPanel(), nullptr);
  EXPECT_EQ(s.TakeClickedID(), -1);
  // The counterpart of the empty result above: the same press and release on the fourth card does
  // take its number, so events do reach the buttons in this state.
  const Rectangle card = s.CardButtons()->HitRect(3);
  s.OnMouseAction(card.left + 5, card.top + 5, 1, false);
  s.OnMouseAction(card.left + 5, card.top + 5, 0, false);
  EXPECT_EQ(s.TakeClickedID(), 3);
}

// --- panels --------------------------------------------------------------------

TEST_F(SceneKoikoiTest, TheMatchOpensWithTheDealerCeremonyAndTheGameWaitsForIt) {
  SceneKoikoi& s = Make(1, true);
  auto* ceremony = dynamic_cast<PanelOyakime*>(s.GamePanel());
  ASSERT_NE(ceremony, nullptr);
  EXPECT_TRUE(world.Logged("SceneKoikoi : panel oyakime at 0,0")) << "the loader's blank 800 x 600 picture";
  // The game drew two cards of rank 0, one of a month each.
  const CFuda first = s.Game().field[0], second = s.Game().field[1];
  // A card's index holds the month and the rank: index / 4 is the month counted from 0 and index %
  // 4 the rank within it.
  EXPECT_EQ(first.index % 4, 0);
  EXPECT_EQ(second.index % 4, 0);
  // Wipes the dealer with a value that is no seat, so the check further down can pass only if the
  // ceremony's result was written to the game.
  s.Game().dealer = -1;
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(s.Exec());
    world.Advance(5);
  }
  EXPECT_EQ(s.Game().state, OP_OYAKIME) << "nothing happens before a card is chosen";
  EXPECT_EQ(s.GamePanel(), ceremony);
  // Cards are counted from 0, so this is the second one, the card in field[1]. The click lands 2
  // pixels inside its corner.
  const Rectangle card = ceremony->CardScreenRect(1);
  world.Click(s, card.left + 2, card.top + 2);
  // The ceremony needs some passes to finish after the click. The limit of 400 passes keeps a
  // ceremony that does not end from hanging the test.
  for (int i = 0; i < 400 && s.GamePanel() != nullptr; ++i) {
    EXPECT_TRUE(s.Exec());
    world.Advance(5);
  }
  EXPECT_EQ(s.GamePanel(), nullptr) << "the finished ceremony is taken down";
  // The player took the second card: the opponent deals when the first card's month is earlier.
  const int mine = second.index / 4 + 1, theirs = first.index / 4 + 1;
  // Two cards of the same month would leave the draw undecided, so the ceremony relies on
  // different ones.
  ASSERT_NE(mine, theirs);
  EXPECT_EQ(s.Game().dealer, theirs < mine ? 1 : 0);
  for (int i = 0; i < 400 && s.Game().state == OP_OYAKIME; ++i) {
    s.Exec();
    world.Advance(5);
  }
  EXPECT_NE(s.Game().state, OP_OYAKIME) << "the game goes on to its first month";
}

TEST_F(SceneKoikoiTest, TheKoikoiPanelsAnswerReachesTheGameWhenThePanelCloses) {
  SceneKoikoi& s = Make();
  koikoi_view_test::ScriptedPlayer player(s);
  struct Case {
    bool callKoikoi;
    KoikoiDecision decision;
  };
  for (const Case c : {Case{.callKoikoi = true, .decision = KoikoiDecision::kKoikoi},
                       Case{.callKoikoi = false, .decision = KoikoiDecision::kStop}}) {
    // Starts each round as pending, so the check after the answer can tell an early call from one
    // made when the panel closes.
    KoikoiDecision word = KoikoiDecision::kPending;
    // The callback holds a reference to word, which lives for one round of the loop. The panel
    // therefore has to close within that round, as the Exec below makes it do.
    s.ShowKoikoiPanel(YakuWindowLayout{}, 5, 0, true, [&word](KoikoiDecision answer) { word = answer; });
    ASSERT_NE(s.GamePanel(), nullptr);
    player.callKoikoi = c.callKoikoi;
    ASSERT_TRUE(player.Answer());
    EXPECT_EQ(word, KoikoiDecision::kPending) << "written when the scene closes the panel";
    EXPECT_TRUE(s.Exec());
    EXPECT_EQ(s.GamePanel(), nullptr);
    EXPECT_EQ(word, c.decision);
    EXPECT_EQ(s.PendingClicks(), 0);
  }
}

// --- the end of a match ---------------------------------------------------------

TEST_F(SceneKoikoiTest, TheStoryThatStartedTheMatchComesBackEvenWithANextScenePending) {
  SceneKoikoi& s = Make();
  Scene* story = new StandInScene();
  Scene* pending = new StandInScene();
  returnScene = story;
  nextScene = pending;
  // Jumps straight to the last state of the match, so a single pass ends the scene.
  s.Game().state = KOIKOI_FINISH_THISGAME;
  s.Game().winner = 2;
  EXPECT_FALSE(s.Exec());
  // The story moves from returnScene to suspendedScene, and returnScene is cleared so that it
  // cannot be resumed twice. The pending scene stays where it was.
  EXPECT_EQ(suspendedScene, story);
  EXPECT_EQ(returnScene, nullptr);
  EXPECT_EQ(nextScene, pending);
  std::string winner;
  ASSERT_EQ(world.Story().Get("winner", winner), 0);
  EXPECT_EQ(winner, "2");
}

TEST_F(SceneKoikoiTest, ATiedMatchTellsTheStoryThePlayerWon) {
  SceneKoikoi& s = Make();
  returnScene = new StandInScene();
  KoikoiGame& game = s.Game();
  game.state = KOIKOI_FINISH_ONEGAME;
  // Puts the game in its last month, so closing this month ends the match instead of dealing
  // another.
  game.month = game.monthsToPlay - 1;
  game.total[0] = game.total[1] = 7;
  // A wrong value set on purpose: the 0 read at the end must have been worked out from the tied
  // totals of 7 and 7.
  game.winner = 2;
  ASSERT_TRUE(RunToEnd(2000));
  std::string winner;
  ASSERT_EQ(world.Story().Get("winner", winner), 0);
  EXPECT_EQ(winner, "0");
}

TEST_F(SceneKoikoiTest, WithoutAStoryANewOpponentSelectionFollowsOrElseTheTitleMenu) {
  // Static because a lambda without captures can reach it. The separate assignment below is needed
  // because a static initialiser runs once, even when the test is repeated in one process.
  static Scene* made = nullptr;
  made = nullptr;
  makeMainMenuScene = [] { return made = new StandInScene(); };
  {
    SceneKoikoi& s = Make();
    s.Game().state = KOIKOI_FINISH_THISGAME;
    EXPECT_FALSE(s.Exec());
    EXPECT_NE(nextScene, nullptr);
    EXPECT_EQ(nextScene, made);
    EXPECT_EQ(suspendedScene, nullptr);
    // Clears the scene left in nextScene by the first half. A waiting scene is kept as it is, so
    // without this the second half would not ask for a selection scene.
    ResetSceneDriver();
  }
  static Scene* selection = nullptr;
  // The title menu's maker is still installed, so this half also shows that the selection wins
  // when both are there.
  makeKoikoiSelectScene = [] { return selection = new StandInScene(); };
  SceneKoikoi& s = Make();
  s.Game().state = KOIKOI_FINISH_THISGAME;
  EXPECT_FALSE(s.Exec());
  EXPECT_EQ(nextScene, selection);
  // The winner is written for a story to read. A free match has none, so the variable must not
  // appear.
  EXPECT_FALSE(world.Story().Exists("winner"));
}

TEST_F(SceneKoikoiTest, AFreeMatchsEndLeavesASceneAlreadyWaitingAlone) {
  static int made = 0;
  made = 0;
  makeKoikoiSelectScene = [] {
    ++made;
    return static_cast<Scene*>(new StandInScene());
  };
  // Both makers share one counter, so a call to either of them would show.
  makeMainMenuScene = makeKoikoiSelectScene;
  SceneKoikoi& s = Make();
  Scene* pending = new StandInScene();
  nextScene = pending;
  s.Game().state = KOIKOI_FINISH_THISGAME;
  EXPECT_FALSE(s.Exec());
  EXPECT_EQ(nextScene, pending);
  EXPECT_EQ(made, 0) << "no menu is made only to be dropped";
  EXPECT_EQ(suspendedScene, nullptr);
  ResetSceneDriver();
}

// --- popup menu, settings overlay, music --------------------------------------------

struct ItemLine {
  std::string text;
  UINT command;
  bool separator;
};

// Copies the items into plain records, so the tests can compare text, command and separator
// without going back to the menu.
std::vector<ItemLine> Lines(const platform::PopupMenu& menu) {
  std::vector<ItemLine> lines;
  for (const platform::PopupMenu::Item& item : menu.Items()) lines.push_back({item.text, item.command, item.separator});
  return lines;
}

TEST_F(SceneKoikoiTest, ThePopupOffersTheReturnByOriginAndTheCardGameSettings) {
  for (bool fromScript : {false, true}) {
    SCOPED_TRACE(fromScript ? "story match" : "free match");
    SceneKoikoi& s = Make();
    s.SetFromScript(fromScript);
    platform::PopupMenu menu, game;
    // Fills two menus: the game submenu gets the way back, which depends on who started the match,
    // and the main menu gets the settings item and a separator.
    s.BuildGameMenu(&menu, &game);
    const std::vector<ItemLine> gameItems = Lines(game);
    ASSERT_EQ(gameItems.size(), 1u);
    if (fromScript) {
      EXPECT_EQ(gameItems[0].text, "トップメニューに戻る (&M)");
      EXPECT_EQ(gameItems[0].command, 0x8008u);
    } else {
      EXPECT_EQ(gameItems[0].text, "キャラクター選択に戻る (&M)");
      EXPECT_EQ(gameItems[0].command, 0x8015u);
    }
    const std::vector<ItemLine> items = Lines(menu);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "花札のシステム設定 (&C)");
    EXPECT_EQ(items[0].command, 0x800Du);
    EXPECT_TRUE(items[1].separator);
  }
}

TEST_F(SceneKoikoiTest, AStorysMarkerMakesAStoryMatchFromTheStart) {
  // The marker has to be set before the scene is built, because the constructor reads it. It is
  // removed again below, so that the second scene starts as a free match.
  world.Story().Set("exitFromKoikoi", "1");
  SceneKoikoi& s = Make();
  EXPECT_TRUE(s.FromScript());
  EXPECT_TRUE(s.Options().FromScript());
  world.Story().Remove("exitFromKoikoi");
  EXPECT_FALSE(Make().FromScript());
}

TEST_F(SceneKoikoiTest, TheSettingsStopTheMusicAndTheirCloseStartsItAgain) {
  world.WriteMusic();
  makeKoikoiConfigMenu = MakeStandInOverlay;
  SceneKoikoi& s = Make(2);
  // Marks the match as a story's without the marker that changes its rules. The two are separate,
  // and the check on storyMatch below depends on that.
  s.SetFromScript(true);
  const int first = s.MusicSlot();
  ASSERT_GE(first, 0);
  ASSERT_NE(vorbisPlayerManager->GetPlayer(first), nullptr);
  // Slot numbers can be used again, so the same slot after the restart would prove nothing. The
  // serial tells a new player from the old one.
  const uint64_t firstSerial = vorbisPlayerManager->GetSerial(first);

  s.OnPopupMenuSelected(std::string("config"));
  EXPECT_EQ(s.MusicSlot(), -1);
  EXPECT_EQ(overlayRequest.calls, 1);
  EXPECT_FALSE(overlayRequest.rulesEditable);
  EXPECT_FALSE(overlayRequest.storyMatch) << "a story's match without the marker plays by the settings";
  ASSERT_NE(systemMenu, nullptr);

  // The game holds while the overlay is open.
  const int state = s.Game().state;
  // Twenty passes of 50 ticks make 1000 ticks, during which the state has to stay the same.
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(s.Exec());
    world.Advance(50);
  }
  EXPECT_EQ(s.Game().state, state);

  // A second request while it is open makes no second overlay.
  s.OnPopupMenuSelected(std::string("config"));
  EXPECT_EQ(overlayRequest.calls, 1);

  // Loads the idle clock with a value other than 0, so that the 0 below shows the close started it
  // afresh.
  SetClock(koikoiIdleClock, 5000);
  static_cast<StandInOverlay*>(systemMenu)->finished = true;
  // The overlay is deleted and the pointer cleared before the scene is told, since an overlay
  // still in systemMenu counts as open.
  delete systemMenu;
  systemMenu = nullptr;
  s.OnSystemMenuClosed();
  EXPECT_EQ(s.IdleClock(), 0u);
  ASSERT_GE(s.MusicSlot(), 0);
  VorbisStream* again = vorbisPlayerManager->GetPlayer(s.MusicSlot());
  ASSERT_NE(again, nullptr);
  EXPECT_NE(vorbisPlayerManager->GetSerial(s.MusicSlot()), firstSerial) << "a new player, from the beginning";
}

// The locked settings show the rules the match plays by: the defaults only
// when the story's marker made the match, the settings otherwise, whoever
// started it.
TEST_F(SceneKoikoiTest, TheSettingsOverAMatchShowTheRulesItPlaysBy) {
  struct Case {
    bool marker;
    bool storyMatch;
    bool defaultsShown;
    int months;
  };
  const Case cases[] = {
      {.marker = false, .storyMatch = false, .defaultsShown = false, .months = 12},
      {.marker = false, .storyMatch = true, .defaultsShown = false, .months = 12},
      {.marker = true, .storyMatch = true, .defaultsShown = true, .months = 6},
  };
  makeKoikoiConfigMenu = MakeStandInOverlay;
  // Differs from the default of 6 months, so monthsToPlay shows which rules the match took: 12
  // from the settings, 6 from the defaults.
  world.Settings().kkKaisen = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "marker " << c.marker << " story " << c.storyMatch);
    overlayRequest = {};
    // Set before Make, which reads it, and removed at the end of the round so that it does not
    // turn the next case into a story match.
    if (c.marker) world.Story().Set("exitFromKoikoi", "1");
    SceneKoikoi& s = Make(2);
    s.SetFromScript(c.storyMatch);
    EXPECT_EQ(s.Game().monthsToPlay, c.months);
    s.OnPopupMenuSelected(std::string("config"));
    EXPECT_EQ(overlayRequest.calls, 1);
    EXPECT_EQ(overlayRequest.storyMatch, c.defaultsShown);
    world.Story().Remove("exitFromKoikoi");
    delete systemMenu;
    systemMenu = nullptr;
  }
}

TEST_F(SceneKoikoiTest, OtherKeywordsOpenNothingAndKeepTheMusic) {
  world.WriteMusic();
  makeKoikoiConfigMenu = MakeStandInOverlay;
  SceneKoikoi& s = Make(10);
  const int slot = s.MusicSlot();
  s.OnPopupMenuSelected(std::string("auto"));
  EXPECT_EQ(overlayRequest.calls, 0);
  EXPECT_EQ(s.MusicSlot(), slot);
}

TEST_F(SceneKoikoiTest, TheMatchMusicLoops) {
  world.WriteMusic();
  SceneKoikoi& s = Make(1);
  const int slot = s.MusicSlot();
  ASSERT_GE(slot, 0);
  // The music lasts a second: three seconds later it still plays.
  world.Sound().Render(3 * 44100);
  VorbisStream* music = vorbisPlayerManager->GetPlayer(slot);
  ASSERT_NE(music, nullptr);
  EXPECT_FALSE(music->IsFinished());
}

TEST_F(SceneKoikoiTest, MutedMusicPlaysNothing) {
  world.WriteMusic();
  world.Settings().muteBGM = true;
  // Opponent 1 does get a music slot when the sound is on, so -1 here comes from the mute setting.
  EXPECT_EQ(Make(1).MusicSlot(), -1);
}

// --- opponents and their music -------------------------------------------------

TEST_F(SceneKoikoiTest, EachOpponentHasItsMusicAndNoNumberOutsideTheTableHasAny) {
  // Indexed by opponent number, 0 to 12. The first and last entries are empty and sit just outside
  // the range of opponents 1 to 11 that have music.
  const char* music[] = {"", "hana001.ogg", "hana002.ogg", "hana001.ogg", "hana001.ogg",
                         "hana002.ogg", "hana002.ogg", "hana002.ogg", "hana002.ogg", "hana001.ogg",
                         "hana003.ogg", "hana004.ogg:hana004l.ogg", ""};
  for (int opponent = 0; opponent <= 12; ++opponent) EXPECT_EQ(SceneKoikoi::MusicOf(opponent), music[opponent]);
  EXPECT_EQ(SceneKoikoi::MusicOf(-1), "");
  EXPECT_EQ(SceneKoikoi::MusicOf(1000), "");
}

TEST_F(SceneKoikoiTest, OpponentZeroPlaysWithoutMusic) {
  world.WriteMusic();
  SceneKoikoi& s = Make(0);
  EXPECT_EQ(s.Opponent(), 0);
  EXPECT_EQ(s.MusicSlot(), -1);
  EXPECT_EQ(koikoiLevels[1], 0);
}

// The story names its opponent by a code; the card game knows the codes.
TEST_F(SceneKoikoiTest, AStorysMatchPlaysTheOpponentItsCodeNamesAndAnUnknownCodeNone) {
  struct Case {
    const char* code;
    int opponent;
  };
  for (const Case c : {Case{"md", 8}, Case{"yu", 1}, Case{"kj", 11}, Case{"xx", 0}, Case{"", 0}}) {
    SCOPED_TRACE(c.code);
    // Ends the previous scene before StoryMatch builds the next one. A single reset with the new
    // pointer would let the two overlap.
    scene.reset();
    // StoryMatch returns a bare pointer, and the fixture takes ownership of it here. An unknown or
    // empty code still gives a scene, with opponent 0.
    scene.reset(SceneKoikoi::StoryMatch(c.code));
    EXPECT_EQ(scene->Opponent(), c.opponent);
    EXPECT_EQ(koikoiLevels[1], c.opponent);
    EXPECT_TRUE(scene->FromScript());
  }
}

TEST_F(SceneKoikoiTest, SettingTheOpponentSetsTheComputersLevelAndItsMusic) {
  world.WriteMusic();
  koikoiLevels[0] = 7;  // left by a match of two computers
  SceneKoikoi& s = Make(-1);
  EXPECT_EQ(koikoiLevels[0], 0) << "seat 0 is the player";
  EXPECT_EQ(s.MusicSlot(), -1);
  // Changing the opponent on a live scene updates the level of seat 1 and starts the music that
  // the scene did not have before.
  s.SetOpponent(11);
  EXPECT_EQ(koikoiLevels[1], 11);
  EXPECT_GE(s.MusicSlot(), 0);
}

// --- sounds ----------------------------------------------------------------------

TEST_F(SceneKoikoiTest, OnlyTheFiveClipsPlayAndIdsOutsideTheTableAreIgnored) {
  for (const char* clip : {"A1_06121.WAV", "B9_07096.WAV", "B9_10155.WAV", "B9_15262.WAV", "B9_15264.WAV"})
    world.WriteClip(clip, 500);
  SceneKoikoi& s = Make();
  for (int id = -2; id <= 12; ++id) {
    SCOPED_TRACE(id);
    // The cast produces ids that have no clip, including negative ones, so the lookup has to check
    // both ends of its table.
    const auto sound = static_cast<KoikoiSound>(id);
    s.Sounds().PlaySound(sound, false);
    const bool hasClip = id == 2 || id == 5 || id == 6 || id == 7 || id == 8;
    EXPECT_EQ(s.Sounds().IsSoundPlaying(sound), hasClip);
    s.Sounds().StopSound(sound);
    EXPECT_FALSE(s.Sounds().IsSoundPlaying(sound));
  }
  world.Settings().muteSE = true;
  // This sound has a clip and would play with the effects on, so the silence is the work of the
  // mute setting.
  s.Sounds().PlaySound(KoikoiSound::kYaku, false);
  EXPECT_FALSE(s.Sounds().IsSoundPlaying(KoikoiSound::kYaku));
}

TEST_F(SceneKoikoiTest, EffectsPlayAtTheEffectsVolume) {
  world.WriteClip("A1_06121.WAV", 500);
  int loudest[2] = {};
  const int volumes[2] = {100, 20};
  for (int i = 0; i < 2; ++i) {
    world.Settings().SetVolumeSE(volumes[i]);
    SceneKoikoi& s = Make();
    s.Sounds().PlaySound(KoikoiSound::kYaku, false);
    // Takes the loudest sample in a tenth of a second, 4410 at 44100 a second. The sample is
    // widened to int before abs, so that -32768 has a positive counterpart.
    for (const int16_t sample : world.Sound().Render(4410)) loudest[i] = std::max(loudest[i], std::abs(int(sample)));
    // Ends the first scene before the next volume is set, so the second measurement starts from a
    // scene of its own.
    scene.reset();
  }
  EXPECT_GT(loudest[1], 0);
  EXPECT_LT(loudest[1] * 2, loudest[0]) << "at 20 the clip is far quieter than at 100";
}

TEST_F(SceneKoikoiTest, YakuMarksAreRedWhenCompleteBlueInReachAndNothingElse) {
  // Each picture is a strip of twelve marks, 6 pixels wide and 3 high, stacked from top to bottom.
  CImage red(6, 12 * 3, 32), blue(6, 12 * 3, 32);
  for (int row = 0; row < 12; ++row) {
    const RECT r{0, row * 3, 6, row * 3 + 3};
    // The green part carries the row number, so one pixel tells which mark was copied: row 3 gives
    // 30 and row 4 gives 40. Red and blue tell the two strips apart.
    red.FillRect(&r, RGB(200, 10 * row, 0), 255);
    blue.FillRect(&r, RGB(0, 10 * row, 200), 255);
  }
  // Written before Make, so that the scene finds the pictures when it loads its own.
  world.WritePicture("yakuRed.png", red);
  world.WritePicture("yakuBlue.png", blue);
  SceneKoikoi& s = Make();
  const CImage& table = *s.Table()->TableImage();
  s.Table()->DrawYakuMarkOnTable(464, 456, 3, YakuMarkColour::kRed);
  // The top byte of a pixel is its alpha, so it is masked off before the colours are compared.
  EXPECT_EQ(table.GetPixel(464, 456) & 0xFFFFFFu, RGB(200, 30, 0));
  s.Table()->DrawYakuMarkOnTable(464, 470, 4, YakuMarkColour::kBlue);
  EXPECT_EQ(table.GetPixel(464, 470) & 0xFFFFFFu, RGB(0, 40, 200));
  // The mark row is a valid one, so the pixel stays fully transparent because of the colour value
  // alone.
  s.Table()->DrawYakuMarkOnTable(520, 456, 3, static_cast<YakuMarkColour>(2));
  EXPECT_EQ(table.GetPixel(520, 456) >> 24, 0u) << "no third colour";
}

// --- whole matches -------------------------------------------------------------------

TEST_F(SceneKoikoiTest, AMatchWithoutPicturesOrSoundsPlaysToItsEnd) {
  Make(3, true);
  // Gives the match a story to return to, which is what makes it write the winner checked below.
  returnScene = new StandInScene();
  ASSERT_TRUE(RunToEnd(200000));
  EXPECT_TRUE(world.Story().Exists("winner"));
}

TEST_F(SceneKoikoiTest, AnUnknownOpponentPlaysAMatchToItsEnd) {
  Make(0, true);
  returnScene = new StandInScene();
  ASSERT_TRUE(RunToEnd(200000));
}

// Raw values as they might stand in a settings file, with the number of months the match should
// make of them.
struct EditedSettings {
  int kaisen;
  int gameSpeed;
  int tukiHana;
  int months;
};

TEST_F(SceneKoikoiTest, HandEditedSettingsNeverStallAMatch) {
  // A month count of 0 or less becomes 6, and 99 becomes 12. The speeds and the third setting are
  // out of range as well in the first two cases, so several bad values meet in one match.
  const EditedSettings cases[] = {
      {.kaisen = 0, .gameSpeed = 5, .tukiHana = 7, .months = 6},
      {.kaisen = -3, .gameSpeed = -1, .tukiHana = -4, .months = 6},
      {.kaisen = 99, .gameSpeed = 3, .tukiHana = 2, .months = 12},
  };
  for (const EditedSettings& c : cases) {
    SCOPED_TRACE(testing::Message() << "kkKaisen " << c.kaisen << " kkGameSpeed " << c.gameSpeed << " kkiTukiHana "
                                    << c.tukiHana);
    // The settings must be in place before Make, since monthsToPlay is checked right after the
    // scene is built.
    world.Settings().kkKaisen = c.kaisen;
    world.Settings().kkGameSpeed = c.gameSpeed;
    world.Settings().kkiTukiHana = c.tukiHana;
    Make(4, true);
    EXPECT_EQ(scene->Game().monthsToPlay, c.months);
    returnScene = new StandInScene();
      ASSERT_TRUE(RunToEnd(200000));
    // Clears what the finished match left in the driver, so the next case begins without an old
    // scene waiting.
    ResetSceneDriver();
  }
}

TEST_F(SceneKoikoiTest, ShutdownTwiceDoesNothingMoreAndLeavesNoRunningScene) {
  world.WriteMusic();
  SceneKoikoi& s = Make(1);
  EXPECT_EQ(SceneKoikoi::Running(), &s);
  EXPECT_TRUE(s.Shutdown());
  EXPECT_EQ(SceneKoikoi::Running(), nullptr);
  EXPECT_EQ(s.MusicSlot(), -1);
  // Repeating Shutdown must still report success, because the scene is also destroyed in TearDown
  // after the test has shut it down.
  EXPECT_TRUE(s.Shutdown());
  // A scene that was shut down reports its end at once and does not start the match again.
  EXPECT_FALSE(s.Exec());
}

}  // namespace

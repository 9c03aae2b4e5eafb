// Browsing on its own, without an engine: the moves over a backlog of window
// entries (one row each) and a full-screen page (rows of its own), and the
// replay of the entry shown, worked out from the browsing rules.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>

#include "story/engine/Backlog.h"
#include "story/engine/BacklogBrowser.h"
#include "story/script/ScriptEngineContext.h"

namespace {

// 0 "a" (window), 1 a page of three rows, 2 "c" and 3 "d" (window).
class BacklogBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptEngineContext window, page;
    window.SetPanelMode(PanelMode::kWindow);
    page.SetPanelMode(PanelMode::kPage);
    backlog.Add("a.ogg", "", "a", 1, 0, &window);
    // The three calls share number 5 and the page context, so they gather into one entry with rows
    // at 12, 52 and 92. The window entries around it each become an entry of their own.
    for (int row = 0; row < 3; ++row)
      backlog.Add("p" + std::to_string(row) + ".ogg", "", "p", 5, 12 + 40 * row, &page);
    backlog.Add("", "", "c", 6, 0, &window);
    backlog.Add("", "", "d", 7, 0, &window);
    // Both tests use fixed indices and row numbers, so a backlog grouped in another way ends the
    // test here instead of failing in every step.
    ASSERT_EQ(backlog.Count(), 4);
    ASSERT_EQ(backlog.Entry(1)->GetRowCount(), 3);
    // Browsing starts on the newest entry, index 3.
    browser.Open(backlog.Count() - 1);
  }
  Backlog backlog;
  // The browser is handed an index, the backlog or an entry call by call, so a test must pass the
  // entry that the pointer stands on.
  BacklogBrowser browser;
};

// One request and the state expected after a single Move. The defaults fit a move that keeps
// browsing open and lets the voice run on.
struct Step {
  const char* what;
  std::function<void(BacklogBrowser&)> ask;
  int pointer, row;
  bool open = true, stopVoice = false;
};

TEST_F(BacklogBrowserTest, RowsPagesAndJumpsMoveTheCursor) {
  const Step steps[] = {
      {.what = "a row up: the entry before", .ask = [](BacklogBrowser& b) { b.AskRows(-1); }, .pointer = 2, .row = -1},
      {.what = "onto the page: shown from its last row",
       .ask = [](BacklogBrowser& b) { b.AskRows(-1); },
       .pointer = 1,
       .row = -1},
      {.what = "nothing asked: the page's last row", .ask = [](BacklogBrowser&) {}, .pointer = 1, .row = 2},
      {.what = "a row up within the page", .ask = [](BacklogBrowser& b) { b.AskRows(-1); }, .pointer = 1, .row = 1},
      {.what = "past the page's top: the entry before",
       .ask = [](BacklogBrowser& b) { b.AskRows(-2); },
       .pointer = 0,
       .row = -1,
       .stopVoice = true},
      {.what = "above the oldest: stays", .ask = [](BacklogBrowser& b) { b.AskRows(-1); }, .pointer = 0, .row = -1},
      {.what = "a page down stops at the newest",
       .ask = [](BacklogBrowser& b) { b.AskPage(BacklogBrowser::kPage); },
       .pointer = 3,
       .row = 0,
       .stopVoice = true},
      {.what = "a page down at the newest is dropped",
       .ask = [](BacklogBrowser& b) { b.AskPage(BacklogBrowser::kPage); },
       .pointer = 3,
       .row = 0},
      {.what = "a page up stops at the oldest",
       .ask = [](BacklogBrowser& b) { b.AskPage(-BacklogBrowser::kPage); },
       .pointer = 0,
       .row = 0,
       .stopVoice = true},
      {.what = "a jump to the page: its top row",
       .ask = [](BacklogBrowser& b) { b.AskJump(1); },
       .pointer = 1,
       .row = 0,
       .stopVoice = true},
      {.what = "rows down off the page's end: the next entry",
       .ask = [](BacklogBrowser& b) { b.AskRows(3); },
       .pointer = 2,
       .row = 0,
       .stopVoice = true},
      {.what = "a jump past the newest: the newest",
       .ask = [](BacklogBrowser& b) { b.AskJump(INT_MAX); },
       .pointer = 3,
       .row = 0,
       .stopVoice = true},
      {.what = "a row down past the newest closes",
       .ask = [](BacklogBrowser& b) { b.AskRows(1); },
       .pointer = 4,
       .row = 0,
       .open = false},
  };
  // One browser runs through the whole table, so each step starts where the one before ended and
  // the order matters. Three rows down from row 0 of the three-row page, for example, leads to row
  // 0 of entry 2.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.ask(browser);
    // Move has work to do even when nothing was asked: a page entered from below first reports row
    // -1, and the next call turns that into its last row, 2.
    const BacklogBrowser::MoveResult moved = browser.Move(backlog);
    EXPECT_EQ(moved.open, s.open);
    EXPECT_EQ(moved.stopVoice, s.stopVoice);
    // After closing, the pointer is 4, one past the last entry, and no longer an index into the
    // backlog.
    EXPECT_EQ(browser.Pointer(), s.pointer);
    EXPECT_EQ(browser.Row(), s.row);
    // A request held at an end must be used up too, or its rows would add to the next step's.
    EXPECT_EQ(browser.RowsAsked(), 0);
  }
}

TEST_F(BacklogBrowserTest, APageSpeaksRowByRowAndAWindowEntryOnce) {
  browser.AskJump(1);
  ASSERT_TRUE(browser.Move(backlog).open);
  const BacklogEntry* page = backlog.Entry(1);
  EXPECT_FALSE(browser.BeginDraw(page));  // the page's own voice is the one replayed
  // The result is the row to speak now, and the flag tells whether a voice is still playing. A
  // refused call skips nothing: row 1 is still next afterwards.
  EXPECT_EQ(browser.NextReplay(*page, false), 0);
  EXPECT_EQ(browser.NextReplay(*page, true), std::nullopt);  // the row before still speaks
  EXPECT_EQ(browser.NextReplay(*page, false), 1);
  EXPECT_EQ(browser.NextReplay(*page, false), 2);
  // Handing out the last row does not end the replay; the following call, which finds no row left,
  // does.
  EXPECT_FALSE(browser.ReplayDone());
  EXPECT_EQ(browser.NextReplay(*page, false), std::nullopt);
  EXPECT_TRUE(browser.ReplayDone());

  // A click under the second row picks it; no replay follows.
  browser.PickRowAt(*page, 12 + 40 + 5);
  // The click at 57 lies between row 1 at 52 and row 2 at 92.
  EXPECT_EQ(browser.Row(), 1);
  EXPECT_TRUE(browser.RedrawAsked());
  browser.MarkReplayed(true);
  EXPECT_TRUE(browser.ReplayDone());

  browser.AskJump(0);
  ASSERT_TRUE(browser.Move(backlog).open);
  const BacklogEntry* window = backlog.Entry(0);
  EXPECT_TRUE(browser.BeginDraw(window));  // another entry's voice must stop
  EXPECT_FALSE(browser.ReplayDone());
  // A window entry has no rows to step through: -1 stands for the entry as a whole, and the replay
  // is done with that one call.
  EXPECT_EQ(browser.NextReplay(*window, false), -1);
  EXPECT_TRUE(browser.ReplayDone());
  // A null entry is accepted and asks for no voice to stop.
  EXPECT_FALSE(browser.BeginDraw(nullptr));
}

}  // namespace

// A backlog entry on its own: an ordinary one answers every row with its one
// voice, speaker and text; a page of the full-screen panel keeps a row per
// message, saves each with its position, and gives its newest row back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/engine/BacklogEntry.h"
#include "story/script/ScriptEngineContext.h"

namespace {

ScriptEngineContext InPanel(PanelMode mode) {
  ScriptEngineContext c;
  c.SetScriptFilename("p.sc");
  c.SetPanelMode(mode);
  return c;
}

// The entry's own lines: up to the context's first.
std::vector<std::string> OwnLines(const BacklogEntry& e) {
  std::vector<std::string> lines;
  e.Serialize(lines);
  std::vector<std::string> own;
  for (const std::string& l : lines) {
    if (l.rfind("CS1\t", 0) == 0) break;
    own.push_back(l);
  }
  return own;
}

}  // namespace

TEST(BacklogEntry, APageSavesEachRowAndNoMore) {
  const ScriptEngineContext page = InPanel(PanelMode::kPage);
  BacklogEntry e;
  e.SetNumber(7);
  e.SetContext(&page);
  e.SetMessage("a.ogg", "Ann", "one", 10);
  e.SetMessage("", "Bo", "two", 62);
  ASSERT_TRUE(e.IsNovelMode());
  EXPECT_EQ(e.GetRowCount(), 2);
  EXPECT_EQ(OwnLines(e), (std::vector<std::string>{"LC\t2", "L0\t7", "L1_0\ta.ogg", "L2_0\tAnn", "L3_0\tone",
                                                   "L4_0\t10", "L1_1\t", "L2_1\tBo", "L3_1\ttwo", "L4_1\t62"}));
  EXPECT_EQ(e.GetRowPosition(2), 0);
  EXPECT_EQ(e.GetRowText(2), "two");  // past the rows: the newest message

  // The newest row goes; the fields go back to the row before.
  EXPECT_TRUE(e.RemoveLastRow());
  EXPECT_EQ(e.GetRowCount(), 1);
  EXPECT_EQ(e.GetVoice(), "a.ogg");
  EXPECT_EQ(e.GetSpeaker(), "Ann");
  EXPECT_EQ(e.GetText(), "one");
  EXPECT_EQ(OwnLines(e), (std::vector<std::string>{"LC\t1", "L0\t7", "L1_0\ta.ogg", "L2_0\tAnn", "L3_0\tone",
                                                   "L4_0\t10"}));
  // One row is none to spare.
  EXPECT_FALSE(e.RemoveLastRow());
  EXPECT_EQ(e.GetRowCount(), 1);
}

TEST(BacklogEntry, AnOrdinaryEntryHasNoRows) {
  const ScriptEngineContext window = InPanel(PanelMode::kWindow);
  BacklogEntry e;
  e.SetNumber(3);
  e.SetContext(&window);
  e.SetMessage("v.ogg", "Ann", "first", 40);
  e.SetMessage("w.ogg", "Bo", "second", 50);
  e.AddRowPosition(60);
  EXPECT_FALSE(e.IsNovelMode());
  EXPECT_EQ(e.GetRowCount(), 0);
  for (const int row : {-1, 0, 1, 2}) {
    EXPECT_EQ(e.GetRowVoice(row), "w.ogg") << row;
    EXPECT_EQ(e.GetRowSpeaker(row), "Bo") << row;
    EXPECT_EQ(e.GetRowText(row), "second") << row;
    EXPECT_EQ(e.GetRowPosition(row), 0) << row;
  }
  EXPECT_FALSE(e.RemoveLastRow());
  EXPECT_EQ(OwnLines(e), (std::vector<std::string>{"LC\t0", "L0\t3", "L1\tw.ogg", "L2\tBo", "L3\tsecond"}));
}

// A page's rows are the messages set while its context is the page's: the
// fields set one by one add to their own rows.
TEST(BacklogEntry, FieldsSetOneByOneAddToTheirRows) {
  const ScriptEngineContext page = InPanel(PanelMode::kPage);
  BacklogEntry e;
  e.SetContext(&page);
  e.SetVoice("a.ogg");
  e.SetSpeaker("Ann");
  e.SetText("one");
  e.AddRowPosition(5);
  e.SetText("two");
  EXPECT_EQ(e.GetRowCount(), 2);
  EXPECT_EQ(e.GetRowText(0), "one");
  EXPECT_EQ(e.GetRowText(1), "two");
  // The second row has no voice or speaker of its own: the entry's stand.
  EXPECT_EQ(e.GetRowVoice(1), "a.ogg");
  EXPECT_EQ(e.GetRowSpeaker(1), "Ann");
  EXPECT_EQ(e.GetRowPosition(0), 5);
  EXPECT_EQ(e.GetRowPosition(1), 0);
}

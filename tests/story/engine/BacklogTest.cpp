/*
 * Drives a Backlog through adding, saving, loading, drawing its gauge and swapping. Messages go in
 * with a number and a context, and Save turns the entries into tagged lines between a begin and an
 * end marker, with ZZ closing each entry. The load tests feed such lines back, either just saved
 * or written by hand. The end marker takes the newest entry away, so a block that reaches it comes
 * back one entry short, and the hand-written blocks carry a spare ZZ for it to remove. The gauge
 * tests must draw before they ask where the thumb is or what a point hits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/display/Layer.h"
#include "runtime/image/CImage.h"
#include "runtime/stores/ScriptLoad.h"
#include "runtime/stores/ScriptSave.h"
#include "story/engine/Backlog.h"
#include "story/script/ScriptEngineContext.h"
#include "tests/support/LineScriptLoad.h"
#include "tests/support/LineScriptSave.h"
#include "tests/support/SmallWindowSave.h"
#include "tests/support/TempDir.h"

namespace {

ScriptEngineContext Context(PanelMode panelMode, const std::string& bgm = "") {
  ScriptEngineContext c;
  c.SetPanelMode(panelMode);
  c.SetBGM(bgm);
  return c;
}

// Message i carries number i, voice "v" + i, speaker "s" + i and text "t" + i, so a test can tell
// from any value which message it came from. Numbers start again at 0 on each call. The context is
// a local that is gone on return, which works because the backlog keeps a copy of its own.
void AddMessages(Backlog& b, int n, PanelMode panelMode = PanelMode::kWindow) {
  const ScriptEngineContext c = Context(panelMode);
  for (int i = 0; i < n; ++i) b.Add("v" + std::to_string(i), "s" + std::to_string(i), "t" + std::to_string(i), i, 0, &c);
}

// Saves into memory and returns the lines, so two backlogs can be compared by what they would
// write. A limit of -1 writes every entry. A failed save is reported without stopping the caller,
// since a fatal assertion cannot be used in a function that returns a value.
std::vector<std::string> RoundTripLines(const Backlog& b, int limit = -1) {
  LineScriptSave w;
  EXPECT_TRUE(b.Save(w, limit));
  return w.lines;
}

TEST(BacklogEntries, PagesOfTheFullScreenPanelCollectTheirMessagesAsRows) {
  const ScriptEngineContext novel = Context(PanelMode::kPage, "page.ogg"), window = Context(PanelMode::kWindow);
  Backlog b;
  b.Add("a.ogg", "Ann", "one", 7, 10, &novel);
  // The same number, 7, under a page context joins the entry before it: two calls, one entry, two
  // rows.
  b.Add("", "Bo", "two", 7, 62, &novel);
  ASSERT_EQ(b.Count(), 1);
  BacklogEntry* page = b.Entry(0);
  ASSERT_TRUE(page->IsNovelMode());
  EXPECT_EQ(page->GetRowCount(), 2);
  EXPECT_EQ(page->GetRowText(1), "two");
  EXPECT_EQ(page->GetRowSpeaker(0), "Ann");
  EXPECT_EQ(page->GetRowVoice(0), "a.ogg");
  EXPECT_EQ(page->GetRowPosition(1), 62);
  // A position past the rows is 0, while the text of such a row falls back to the newest message.
  EXPECT_EQ(page->GetRowPosition(5), 0);
  EXPECT_EQ(page->GetText(), "two");  // the newest row

  // In the window panel each message is its own entry, even with one number.
  b.Add("", "C", "three", 8, 0, &window);
  b.Add("", "D", "four", 8, 0, &window);
  ASSERT_EQ(b.Count(), 3);
  EXPECT_EQ(b.Entry(2)->GetRowCount(), 0);
  EXPECT_EQ(b.Entry(2)->GetRowText(3), "four");  // every row answers with the one text
}

TEST(BacklogEntries, EntryByIndexAndRemovingTheNewest) {
  Backlog b;
  // Index -1 means the newest entry, and on an empty backlog that is null like any index out of
  // range.
  EXPECT_EQ(b.Entry(-1), nullptr);
  EXPECT_EQ(b.Entry(0), nullptr);
  EXPECT_FALSE(b.RemoveLast());
  AddMessages(b, 3);
  EXPECT_EQ(b.Entry(-1)->GetText(), "t2");
  EXPECT_EQ(b.Entry(3), nullptr);

  // After a removal a page with the same number starts afresh.
  const ScriptEngineContext novel = Context(PanelMode::kPage);
  b.Add("", "", "row0", 9, 0, &novel);
  b.Add("", "", "row1", 9, 0, &novel);
  // The whole page goes, both rows at once, leaving the three window messages. Last is then null
  // although entries remain, which is what keeps the next message numbered 9 from joining an older
  // entry.
  EXPECT_TRUE(b.RemoveLast());
  EXPECT_EQ(b.Last(), nullptr);
  b.Add("", "", "again", 9, 0, &novel);
  EXPECT_EQ(b.Count(), 4);
  EXPECT_EQ(b.Entry(-1)->GetRowCount(), 1);
}

TEST(BacklogEntries, EachEntryKeepsItsOwnCopyOfTheContext) {
  ScriptEngineContext live = Context(PanelMode::kWindow, "first.ogg");
  Backlog b;
  b.Add("", "", "x", 1, 0, &live);
  // Changing the caller's context after the add must not reach the entry, or old messages would
  // show the stage of a later one.
  live.SetBGM("second.ogg");
  EXPECT_EQ(b.Entry(0)->GetContext()->Stage().bgmFilename, "first.ogg");
  // A null context is allowed: the entry then has none and counts as an ordinary one.
  b.Add("", "", "y", 2, 0, nullptr);
  EXPECT_EQ(b.Entry(1)->GetContext(), nullptr);
  EXPECT_FALSE(b.Entry(1)->IsNovelMode());
}

TEST(BacklogSave, WritesTheBlockWithOrdinaryAndPageEntries) {
  Backlog b;
  const ScriptEngineContext window = Context(PanelMode::kWindow), novel = Context(PanelMode::kPage);
  b.Add("v.ogg", "Ann", "hello", 3, 0, &window);
  b.Add("r.ogg", "Bo", "row", 4, 40, &novel);
  const auto lines = RoundTripLines(b);
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines.front(), "<<begin backlog>>");
  EXPECT_EQ(lines.back(), "<<end backlog>>");
  const std::vector<std::string> first(lines.begin() + 1, lines.begin() + 6);
  EXPECT_EQ(first, (std::vector<std::string>{"LC\t0", "L0\t3", "L1\tv.ogg", "L2\tAnn", "L3\thello"}));
  // The page is searched for because the context lines of the first entry stand before it and
  // their number is not fixed here. Position 0 can mean "not found", as the begin marker is there.
  size_t page = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "LC\t1") page = i;
  }
  ASSERT_GT(page, 0u);
  const std::vector<std::string> rows(lines.begin() + page, lines.begin() + page + 6);
  EXPECT_EQ(rows, (std::vector<std::string>{"LC\t1", "L0\t4", "L1_0\tr.ogg", "L2_0\tBo", "L3_0\trow", "L4_0\t40"}));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ZZ"), 2);
}

TEST(BacklogSave, TheLimitKeepsTheNewestEntries) {
  Backlog b;
  AddMessages(b, 150);
  struct Case {
    int limit;
    int first, written;
  };
  // With 150 entries and a limit of 100, the first one written is number 50. A limit of 0 writes
  // no entries yet still succeeds, -1 means no limit, and a limit above the count writes them all.
  for (const Case& c : {Case{100, 50, 100}, Case{-1, 0, 150}, Case{0, 0, 0}, Case{500, 0, 150}}) {
    const auto lines = RoundTripLines(b, c.limit);
    std::vector<std::string> numbers;
    // An ordinary entry has one L0 line, so the L0 lines give both how many entries were written
    // and which.
    for (const auto& l : lines)
      if (l.rfind("L0\t", 0) == 0) {
        numbers.push_back(l.substr(3));
      }
    ASSERT_EQ(static_cast<int>(numbers.size()), c.written) << c.limit;
    if (c.written > 0) {
      EXPECT_EQ(numbers.front(), std::to_string(c.first)) << c.limit;
    }
  }
}

TEST(BacklogSave, AFailedWriteEndsTheSaveWithFalse) {
  Backlog b;
  AddMessages(b, 3);
  const size_t all = RoundTripLines(b).size();
  // The writer takes failAt lines and then fails. The four points are the begin marker, the line
  // after it, one in the middle and the end marker itself, where a save that ignored its last
  // write would wrongly report success.
  for (size_t failAt : {size_t{0}, size_t{1}, all / 2, all - 1}) {
    LineScriptSave w(static_cast<int>(failAt));
    EXPECT_FALSE(b.Save(w, -1)) << failAt;
    // Nothing more may get through once a write has failed.
    EXPECT_EQ(w.lines.size(), failAt);
  }
}

TEST(BacklogLoad, GivesBackWhatWasSavedLessTheNewestEntry) {
  Backlog b;
  const ScriptEngineContext novel = Context(PanelMode::kPage, "page.ogg");
  AddMessages(b, 2);
  b.Add("r0.ogg", "Ann", "row zero", 5, 10, &novel);
  b.Add("r1.ogg", "Bo", "row one", 5, 62, &novel);
  AddMessages(b, 1);  // the message the save stood at
  LineScriptLoad r(RoundTripLines(b));
  Backlog loaded;
  ASSERT_TRUE(loaded.Load(r));
  // Four entries were saved: two window messages, the page with its two rows, and one more
  // message. The last is dropped on load, so the page becomes the newest.
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.Entry(1)->GetText(), "t1");
  BacklogEntry* page = loaded.Entry(2);
  ASSERT_TRUE(page->IsNovelMode());
  ASSERT_EQ(page->GetRowCount(), 2);
  EXPECT_EQ(page->GetRowVoice(1), "r1.ogg");
  EXPECT_EQ(page->GetRowSpeaker(0), "Ann");
  EXPECT_EQ(page->GetRowPosition(1), 62);
  EXPECT_EQ(page->GetContext()->Stage().bgmFilename, "page.ogg");
  EXPECT_EQ(loaded.Last(), page);
  // Saving the loaded backlog writes the same lines as the original less its newest entry.
  b.RemoveLast();
  EXPECT_EQ(RoundTripLines(loaded), RoundTripLines(b));
}

TEST(BacklogLoad, RoundTripThroughASaveFile) {
  TempDir dir;
  Backlog b;
  AddMessages(b, 4);
  ScriptSave w;
  ASSERT_TRUE(w.Open(dir.File("b.sav"), "id", "comment"));
  ASSERT_TRUE(b.Save(w, -1));
  ASSERT_TRUE(w.Close());
  ScriptLoad r;
  std::string id;
  ASSERT_TRUE(r.Open(dir.File("b.sav"), id));
  Backlog loaded;
  ASSERT_TRUE(loaded.Load(r));
  // Four were written and the newest was dropped, so index 2, message "s2", is now the last.
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.Entry(2)->GetSpeaker(), "s2");
}

// A save's own file is read whole and the entries' values are views of its
// body; a file read in blocks gives views that last one line, so its values
// are copied. Entries whose lines cross the blocks load the same either way.
TEST(BacklogLoad, EntriesCrossingTheBlocksOfAFileLoadTheSameReadWholeOrInBlocks) {
  TempDir dir;
  Backlog b;
  const ScriptEngineContext page = Context(PanelMode::kPage, "page.ogg");
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    const ScriptEngineContext c = Context(PanelMode::kWindow, "bgm" + n + ".ogg");
    // Text lengths run from 200 to 296 before the number is added, so entries differ in size and
    // block borders fall at different places within them.
    b.Add("v" + n, "s" + n, std::string(200 + i % 97, static_cast<char>('a' + i % 26)) + n, i, 0, &c);
    if (i % 50 == 0) {
      // Pages come at i = 0, 50 and so on to 250, six in all, which makes 306 entries. Adding 1000
      // keeps their numbers apart from those of the window messages.
      b.Add("p0", "Ann", "row zero " + n, 1000 + i, 10, &page);
      b.Add("p1", "Bo", "row one " + n, 1000 + i, 62, &page);
    }
  }
  {
    ScriptSave w;
    ASSERT_TRUE(w.Open(dir.File("whole.sav"), "id", "comment"));
    ASSERT_TRUE(b.Save(w, -1));
    ASSERT_TRUE(w.Close());
  }
  const std::string blocks = SmallWindowCopy(dir.Read("whole.sav"));
  ASSERT_FALSE(blocks.empty());
  dir.Write("blocks.sav", blocks);
  // The end line takes the newest entry away again.
  b.RemoveLast();
  const std::vector<std::string> expected = RoundTripLines(b);
  for (const char* name : {"whole.sav", "blocks.sav"}) {
    ScriptLoad r;
    std::string id;
    ASSERT_TRUE(r.Open(dir.File(name), id)) << name;
    // Makes sure the two files really take the two ways of reading; without this, both could go
    // through the same one and the comparison would prove nothing.
    EXPECT_EQ(r.KeepsLinesUntilClose(), std::string(name) == "whole.sav") << name;
    Backlog loaded;
    ASSERT_TRUE(loaded.Load(r)) << name;
    EXPECT_EQ(loaded.Count(), b.Count()) << name;
    EXPECT_EQ(RoundTripLines(loaded), expected) << name;
  }
}

TEST(BacklogLoad, BrokenBlocks) {
  const ScriptEngineContext c = Context(PanelMode::kWindow);
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool result;
    int count;
  };
  // A lone ZZ closes an entry with no keys, which still counts as one. In most cases it is there
  // to be the entry the end marker removes: "L3 a", ZZ, ZZ, end marker makes two entries and
  // leaves one. Without an end marker nothing is removed and Load returns false, but what was read
  // stays.
  const std::vector<Case> cases = {
      {"no block", {"LC\t0", "ZZ"}, false, 0},
      {"empty stream", {}, false, 0},
      {"empty block", {"<<begin backlog>>", "<<end backlog>>"}, true, 0},
      {"no end marker keeps every entry", {"<<begin backlog>>", "L3\ta", "ZZ", "L3\tb", "ZZ"}, false, 2},
      {"a line without a tab is passed over", {"<<begin backlog>>", "junk", "L3\ta", "ZZ", "ZZ", "<<end backlog>>"}, true, 1},
      {"a later key replaces an earlier one", {"<<begin backlog>>", "L3\ta", "L3\tb", "ZZ", "ZZ", "<<end backlog>>"}, true, 1},
      {"a number that is no number counts as 0", {"<<begin backlog>>", "LC\tmany", "L0\tx", "L3\ta", "ZZ", "ZZ", "<<end backlog>>"}, true, 1},
      {"a row missing skips its entry", {"<<begin backlog>>", "LC\t2", "CP1\t2", "L1_0\t", "L3_0\ta", "ZZ", "<<end backlog>>"}, true, 0},
  };
  for (const Case& k : cases) {
    Backlog b;
    // An entry from before the load must be gone afterwards, even when the stream holds no block
    // and Load fails.
    b.Add("", "", "old", 1, 0, &c);
    LineScriptLoad r(k.lines);
    EXPECT_EQ(b.Load(r), k.result) << k.name;
    EXPECT_EQ(b.Count(), k.count) << k.name;
  }
  // The table compares counts alone, so this checks which of two values for one key is kept.
  Backlog b;
  LineScriptLoad r({"<<begin backlog>>", "L3\tfirst", "L3\tsecond", "ZZ", "ZZ", "<<end backlog>>"});
  ASSERT_TRUE(b.Load(r));
  EXPECT_EQ(b.Entry(0)->GetText(), "second");
}

// An entry's keys are gathered in slots reused from entry to entry: nothing
// of one entry may reach the next, a row key counts only as the saver writes
// it, and the cap on keys counts the context's, the rows' and unknown keys alike.
TEST(BacklogLoad, EachEntryReadsOnlyItsOwnKeys) {
  {
    Backlog b;
    // The first entry fills stage keys that the second leaves out. If the slots were not reset
    // between them, the second would show the first one's music and standing picture.
    LineScriptLoad r({"<<begin backlog>>", "L3\tfirst", "CB1\tbgm.ogg", "CT5\t1", "CT6_0\tst.png", "CT7_0\t9", "ZZ",
                  "L3\tsecond", "ZZ", "ZZ", "<<end backlog>>"});
    ASSERT_TRUE(b.Load(r));
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b.Entry(0)->GetContext()->Stage().bgmFilename, "bgm.ogg");
    EXPECT_EQ(b.Entry(0)->GetContext()->Stage().standFilenames, (std::vector<std::string>{"st.png"}));
    EXPECT_EQ(b.Entry(1)->GetText(), "second");
    EXPECT_EQ(b.Entry(1)->GetContext()->Stage().bgmFilename, "");
    EXPECT_TRUE(b.Entry(1)->GetContext()->Stage().standFilenames.empty());
    // A missing tag reads as empty or 0, not as a new record's default.
    EXPECT_EQ(b.Entry(1)->GetContext()->Stage().fontColor, 0);
  }
  // The first four are near misses of L1_0 that a lenient number parser would read as row 0; the
  // last has a proper row number under a key that is not a row's.
  for (const char* rowKey : {"L1_00", "L1_+0", "L1_0 ", "L1_-0", "L5_0"}) {
    Backlog b;
    // Row 0 counts as missing: the entry is skipped, the one after it kept.
    LineScriptLoad r({"<<begin backlog>>", "LC\t1", "CP1\t2", std::string(rowKey) + "\tv", "ZZ", "L3\tnext", "ZZ",
                      "ZZ", "<<end backlog>>"});
    EXPECT_TRUE(b.Load(r)) << rowKey;
    ASSERT_EQ(b.Count(), 1) << rowKey;
    EXPECT_EQ(b.Entry(0)->GetText(), "next") << rowKey;
  }
  // Builds one entry from that many distinct unknown keys and the known ones, then a bare entry
  // for the end marker to remove. One entry left means the built one was accepted, none means it
  // was skipped.
  auto load = [](size_t unknown, std::vector<std::string> known) {
    std::vector<std::string> lines{"<<begin backlog>>"};
    for (size_t i = 0; i < unknown; ++i) lines.push_back("k" + std::to_string(i) + "\tv");
    lines.insert(lines.end(), known.begin(), known.end());
    lines.insert(lines.end(), {"ZZ", "ZZ", "<<end backlog>>"});
    Backlog b;
    LineScriptLoad r(lines);
    // Kept: the entry and the one the end line removes; refused: the latter only.
    return b.Load(r) && b.Count() == 1;
  };
  const size_t cap = Backlog::kMaxEntryKeys;
  // The cap counts distinct keys. Here cap - 2 unknown and two known keys reach it exactly and
  // pass, and setting L3 and k0 again in the next check adds nothing. The last two checks each
  // come to cap + 1 and are refused.
  EXPECT_TRUE(load(cap - 2, {"L3\ta", "CB1\tb"}));
  EXPECT_TRUE(load(cap - 2, {"L3\ta", "CB1\tb", "L3\tagain", "k0\tagain"}));
  EXPECT_FALSE(load(cap - 2, {"L3\ta", "CB1\tb", "L1_0\tc"}));
  EXPECT_FALSE(load(cap - 1, {"CT6_3\tb", "L2\tc"}));
}

// A row position goes to the panel's pen: one from a file stays on the frame.
TEST(BacklogLoad, RowPositionsAreHeldToThePanel) {
  // Values above kMaxRowPosition come down to it and negative ones go up to 0, including both ends
  // of the 32-bit range; 300 passes unchanged.
  const struct {
    const char* saved;
    int32_t loaded;
  } cases[] = {{"0", 0},           {"300", 300},       {"600", Backlog::kMaxRowPosition}, {"601", Backlog::kMaxRowPosition},
               {"2147483647", Backlog::kMaxRowPosition}, {"-1", 0}, {"-2147483648", 0}};
  for (const auto& c : cases) {
    Backlog b;
    LineScriptLoad r({"<<begin backlog>>", "LC\t2", "L0\t7", "CP1\t2", "L1_0\t", "L2_0\t", "L3_0\ta",
                      std::string("L4_0\t") + c.saved, "L1_1\t", "L2_1\t", "L3_1\tb", "L4_1\t40", "ZZ", "ZZ",
                      "<<end backlog>>"});
    ASSERT_TRUE(b.Load(r)) << c.saved;
    ASSERT_EQ(b.Count(), 1) << c.saved;
    ASSERT_EQ(b.Entry(0)->GetRowCount(), 2) << c.saved;
    EXPECT_EQ(b.Entry(0)->GetRowPosition(0), c.loaded) << c.saved;
    // Only the row out of range is changed; its neighbour keeps the 40 it was saved with.
    EXPECT_EQ(b.Entry(0)->GetRowPosition(1), 40) << c.saved;
  }
}

// What a save file says is capped: a huge row count, an endless entry and
// endless entries are refused rather than allocated.
TEST(BacklogLoad, CountsAndSizesFromTheFileAreCapped) {
  // Each refused entry stands between two good ones: it is skipped and the
  // load goes on. The end line removes the newest entry, "last".
  auto around = [](std::vector<std::string> bad) {
    std::vector<std::string> lines{"<<begin backlog>>", "L0\t1", "L3\tfirst", "ZZ"};
    lines.insert(lines.end(), bad.begin(), bad.end());
    lines.insert(lines.end(), {"ZZ", "L0\t2", "L3\tafter", "ZZ", "L0\t3", "L3\tlast", "ZZ", "<<end backlog>>"});
    return lines;
  };
  std::vector<std::string> tooManyKeys;
  // The loop runs up to and including the cap, which gives one distinct key too many.
  for (size_t i = 0; i <= Backlog::kMaxEntryKeys; ++i) tooManyKeys.push_back("k" + std::to_string(i) + "\tv");
  std::vector<std::string> tooManyBytes;
  const std::string big(60000, 'x');
  // Repeats a single key, so the key cap is not what refuses this entry. Bytes of values that were
  // later replaced must count too, or the same key could be sent without end.
  for (size_t bytes = 0; bytes <= Backlog::kMaxEntryBytes; bytes += big.size()) tooManyBytes.push_back("L3\t" + big);
  const struct {
    const char* what;
    std::vector<std::string> bad;
  } refused[] = {
      {"rows over the cap", {"LC\t2147483647", "CP1\t2", "L1_0\t"}},
      {"a row missing", {"LC\t2", "CP1\t2", "L1_0\ta", "L2_0\t", "L3_0\t", "L4_0\t0"}},
      {"keys over the cap", tooManyKeys},
      {"a line too long", {"L3\t" + std::string(ScriptLoad::kMaxLineBytes, 'x'), "L0\t9"}},
      {"bytes over the cap", tooManyBytes},
  };
  for (const auto& c : refused) {
    Backlog b;
    LineScriptLoad r(around(c.bad));
    EXPECT_TRUE(b.Load(r)) << c.what;
    ASSERT_EQ(b.Count(), 2) << c.what;
    EXPECT_EQ(b.Entry(0)->GetText(), "first") << c.what;
    EXPECT_EQ(b.Entry(1)->GetText(), "after") << c.what;
    // Number 2 shows that the "L0 9" following the overlong line was dropped with its entry
    // instead of leaking into this one.
    EXPECT_EQ(b.Entry(1)->GetNumber(), 2) << c.what;
  }
  {
    // Exactly at the row cap an entry still loads. It needs four keys a row besides LC, L0 and
    // CP1, so kMaxEntryKeys has to stay large enough for that when kMaxLoadedRows is raised.
    std::vector<std::string> lines{"<<begin backlog>>", "LC\t" + std::to_string(Backlog::kMaxLoadedRows), "L0\t4", "CP1\t2"};
    for (int i = 0; i < Backlog::kMaxLoadedRows; ++i)
      for (const char* k : {"L1_", "L2_", "L3_", "L4_"}) lines.push_back(k + std::to_string(i) + "\t1");
    lines.insert(lines.end(), {"ZZ", "ZZ", "<<end backlog>>"});
    Backlog b;
    LineScriptLoad r(lines);
    EXPECT_TRUE(b.Load(r));
    ASSERT_EQ(b.Count(), 1);
    EXPECT_EQ(b.Entry(0)->GetRowCount(), Backlog::kMaxLoadedRows);
  }
  {
    std::vector<std::string> lines{"<<begin backlog>>"};
    // One entry over the cap ends the load with false. The end marker is not reached, so no entry
    // is taken away and the full kMaxLoadedEntries remain.
    lines.insert(lines.end(), Backlog::kMaxLoadedEntries + 1, "ZZ");
    lines.push_back("<<end backlog>>");
    Backlog b;
    LineScriptLoad r(lines);
    EXPECT_FALSE(b.Load(r));
    EXPECT_EQ(b.Count(), Backlog::kMaxLoadedEntries);
  }
}

// Sets up an 18 by 144 gauge, a 10 by 14 ball and a layer whose picture is the same size as the
// gauge. The backlog is handed their addresses, so it is declared last and destroyed first.
class BacklogGauge : public ::testing::Test {
 protected:
  void SetUp() override {
    gauge.Create(18, 144, 32);
    // Two plain colours let a test tell from a single pixel whether the gauge or the ball was
    // drawn there.
    gauge.ClearToColor(0xFF0000);
    ball.Create(10, 14, 32);
    ball.ClearToColor(0x00FF00);
    canvas.Create(18, 144, 32);
    layer.image = &canvas;
    layer.position = POINT{Backlog::kGaugeX, Backlog::kGaugeY};
    backlog.SetGauge(&gauge, &ball, &layer);
  }
  CImage gauge, ball, canvas;
  Layer layer;
  Backlog backlog;
};

TEST_F(BacklogGauge, ThumbTopFollowsTheIndex) {
  struct Case {
    int count, index, top;
  };
  // The expected tops fit a thumb 14 high centred on 3 + 138 * index / count and held to 3..127.
  // Index 9 of 10 gives 3 + 124 - 7 = 120, and 5 of 10 gives 3 + 69 - 7 = 65. Index 0 would come
  // to -4 and stops at 3; 999 of 1000 would come to 133 and stops at 127.
  for (const Case& c : {Case{10, 0, 3}, Case{10, 9, 120}, Case{1, 0, 3}, Case{10, 5, 65}, Case{1000, 999, 127}}) {
    Backlog b;
    b.SetGauge(&gauge, &ball, &layer);
    AddMessages(b, c.count);
    b.DrawGauge(&layer, c.index);
    EXPECT_EQ(b.ThumbTop(), c.top) << c.count << "/" << c.index;
    EXPECT_EQ(b.ThumbRect().bottom, c.top + 14);
  }
}

TEST_F(BacklogGauge, DrawsTheGaugeAndTheBallIntoTheLayerPicture) {
  AddMessages(backlog, 10);
  backlog.DrawGauge(&layer, 9);
  // The mask drops the top byte of the 32-bit pixel, so the comparisons are about colour alone.
  auto pixel = [&](int x, int y) { return *reinterpret_cast<uint32_t*>(canvas.GetPixelAddress(x, y)) & 0xFFFFFF; };
  EXPECT_EQ(pixel(0, 0), *reinterpret_cast<uint32_t*>(gauge.GetPixelAddress(0, 0)) & 0xFFFFFF);
  // The thumb at 120..133 is the ball's green; beside it and above it the gauge's red.
  EXPECT_GE((pixel(5, 125) >> 8) & 0xFF, 0xF0u);
  EXPECT_EQ(pixel(5, 125) & 0xFF00FF, 0u);
  EXPECT_EQ(pixel(14, 125), pixel(5, 20));
  EXPECT_EQ(pixel(5, 20), pixel(0, 0));
  // A picture too small for the track is left alone.
  CImage small;
  small.Create(10, 10, 32);
  small.Clear();
  Layer tiny(&small);
  backlog.DrawGauge(&tiny, 0);
  // The refused draw asked for index 0, whose top is 3; the thumb stays at 120 from the draw
  // before, so position and picture still agree.
  EXPECT_EQ(backlog.ThumbTop(), 120);
}

TEST_F(BacklogGauge, HitTestAndDrag) {
  AddMessages(backlog, 10);
  backlog.DrawGauge(&layer, 5);  // thumb at 65..79
  const int gx = Backlog::kGaugeX, gy = Backlog::kGaugeY;
  struct Case {
    int x, y, hit;
  };
  // 0 is a miss, 1 the track above the thumb, 2 the thumb and 3 the track below it. The track
  // spans x 2..15 and y 3..140 from the gauge's corner, the ball only x 2..11. Beside the ball, at
  // its own height, a point is a miss although it lies in the track: x 12 at y 78 gives 0, x 11
  // gives 2.
  for (const Case& c : {Case{gx + 1, gy + 70, 0}, Case{gx + 16, gy + 70, 0}, Case{gx + 5, gy + 2, 0},
                        Case{gx + 5, gy + 141, 0}, Case{gx + 5, gy + 3, 1}, Case{gx + 5, gy + 64, 1},
                        Case{gx + 5, gy + 65, 2}, Case{gx + 12, gy + 78, 0}, Case{gx + 11, gy + 78, 2},
                        Case{gx + 2, gy + 78, 2},
                        Case{gx + 5, gy + 79, 3}, Case{gx + 15, gy + 140, 3}})
    EXPECT_EQ(backlog.HitTest(c.x, c.y), c.hit) << c.x - gx << "," << c.y - gy;
  for (int y : {0, 400, 463}) EXPECT_EQ(backlog.IndexFromY(y), 0) << y;
  // At the bottom the result is the count, 10, one past the last index, so a caller must bring it
  // down before using it to fetch an entry.
  for (int y : {587, 600, 5000}) EXPECT_EQ(backlog.IndexFromY(y), 10) << y;
  // 62 is half of the 124 rows between 463 and 587, so it gives half of the ten entries.
  EXPECT_EQ(backlog.IndexFromY(gy + 7 + 62), 5);
}

TEST(BacklogSwap, ExchangesEntriesOnly) {
  Backlog a, b;
  AddMessages(a, 2);
  AddMessages(b, 5);
  a.SwapEntries(b);
  EXPECT_EQ(a.Count(), 5);
  EXPECT_EQ(b.Count(), 2);
  // Last has to move with the entries; left as it was, it would point at an entry that now belongs
  // to the other backlog.
  EXPECT_EQ(a.Last(), a.Entry(-1));
}

}  // namespace

// A save's own file keeps its body after a load and most entries read their
// lines from it only when first asked; a file read line by line builds every
// entry at once. Both must give the same backlog, the same log lines at the
// same moment, and the same saved lines again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/stores/ScriptLoad.h"
#include "runtime/stores/ScriptSave.h"
#include "story/engine/Backlog.h"
#include "story/engine/BacklogLines.h"
#include "story/script/ScriptEngineContext.h"
#include "tests/support/DebugLines.h"
#include "tests/support/LineScriptLoad.h"
#include "tests/support/LineScriptSave.h"
#include "tests/support/TempDir.h"

namespace {

const char kBegin[] = "<<begin backlog>>";
const char kEnd[] = "<<end backlog>>";

// The lines a save stream gives for body: ended by LF, CR or a zero byte;
// a last line without its end is not given.
std::vector<std::string> StreamLines(const std::string& body) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : body) {
    if (c == '\n' || c == '\r' || c == '\0') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string body;
  for (const std::string& l : lines) body += l + "\n";
  return body;
}

// A save file whose body is these bytes, as the program's own saves are
// written (read whole by a load).
void WriteSave(const TempDir& dir, const std::string& name, const std::string& body) {
  ScriptSave w;
  ASSERT_TRUE(w.Open(dir.File(name), "id", "comment"));
  ASSERT_TRUE(w.WriteLines(body));
  ASSERT_TRUE(w.Close());
}

// All an entry shows and plays, read through its public face.
std::vector<std::string> Face(const BacklogEntry& e) {
  std::vector<std::string> f{std::to_string(e.GetNumber()), e.IsNovelMode() ? "page" : "ordinary",
                             std::to_string(e.GetRowCount()), std::string(e.GetVoice()),
                             std::string(e.GetSpeaker()),std::string(e.GetText())};
  for (int32_t row = 0; row <= e.GetRowCount(); ++row) {
    f.push_back(e.GetRowVoice(row) + "|" + e.GetRowSpeaker(row) + "|" + e.GetRowText(row) + "|" +
                std::to_string(e.GetRowPosition(row)));
  }
  if (const BacklogEntryContext* c = e.GetContext()) c->Serialize(f);
  return f;
}

struct Loaded {
  bool result = false;
  std::vector<std::vector<std::string>> faces;
  std::vector<std::string> saved;
  std::vector<std::string> logAtLoad, logAfter;
  std::vector<bool> deferred;
};

Loaded Read(Backlog& b, ScriptLoad& r, const Backlog::StandIn& standIn) {
  Loaded l;
  DebugLines log;
  log.Start();
  l.result = standIn ? b.Load(r, standIn) : b.Load(r);
  l.logAtLoad = log.Take();
  for (int32_t i = 0; i < b.Count(); ++i) l.deferred.push_back(b.Entry(i)->IsDeferred());
  for (int32_t i = 0; i < b.Count(); ++i) l.faces.push_back(Face(*b.Entry(i)));
  LineScriptSave w;
  EXPECT_TRUE(b.Save(w, -1));
  l.saved = w.lines;
  l.logAfter = log.Take();
  log.Stop();
  return l;
}

// The body read whole from a file, and the same lines one by one.
std::pair<Loaded, Loaded> LoadBothWays(const std::string& body, const Backlog::StandIn& standIn = nullptr) {
  TempDir dir;
  WriteSave(dir, "b.sav", body);
  ScriptLoad whole;
  std::string id;
  EXPECT_TRUE(whole.Open(dir.File("b.sav"), id));
  EXPECT_TRUE(whole.KeepsLinesUntilClose());
  Backlog fromFile;
  Loaded a = Read(fromFile, whole, standIn);
  LineScriptLoad lines(StreamLines(body));
  Backlog fromLines;
  Loaded b = Read(fromLines, lines, standIn);
  return {std::move(a), std::move(b)};
}

void ExpectSame(const Loaded& file, const Loaded& lines, const std::string& what) {
  EXPECT_EQ(file.result, lines.result) << what;
  EXPECT_EQ(file.faces, lines.faces) << what;
  EXPECT_EQ(file.saved, lines.saved) << what;
  EXPECT_EQ(file.logAtLoad, lines.logAtLoad) << what;
  // Reading a deferred entry later says nothing the load did not.
  EXPECT_EQ(file.logAfter, lines.logAfter) << what;
}

std::vector<std::string> Entry(int number, const std::string& text, std::vector<std::string> context = {}) {
  std::vector<std::string> lines{"LC\t0", "L0\t" + std::to_string(number), "L1\tv" + std::to_string(number),
                                 "L2\t灯里", "L3\t" + text};
  lines.insert(lines.end(), context.begin(), context.end());
  lines.push_back("ZZ");
  return lines;
}

std::vector<std::string> Block(std::vector<std::vector<std::string>> entries) {
  std::vector<std::string> lines{kBegin};
  for (auto& e : entries) lines.insert(lines.end(), e.begin(), e.end());
  lines.push_back(kEnd);
  return lines;
}

// A context as a save writes it, from a record.
std::vector<std::string> SavedContext(PanelMode mode, const std::string& bgm) {
  ScriptEngineContext c;
  c.SetScriptFilename("fd_a01.sc");
  c.SetPanelMode(mode);
  c.SetStage("", "bg_street.png", 0, 0, {"st_yu.png", "st_ak.png"}, {250, 560});
  c.SetBGM(bgm);
  std::vector<std::string> lines;
  c.Serialize(lines);
  return lines;
}

}  // namespace

TEST(BacklogDeferred, SavedEntriesAreDeferredAndReadAsIfBuiltAtOnce) {
  const auto window = SavedContext(PanelMode::kWindow, "BGM_03.ogg");
  const auto [file, lines] = LoadBothWays(Join(Block({Entry(1, "一つ目", window), Entry(2, "second", window),
                                                     Entry(3, "third", SavedContext(PanelMode::kNone, "")),
                                                     Entry(4, "the resumed one", window)})));
  ExpectSame(file, lines, "saved entries");
  ASSERT_EQ(file.faces.size(), 3u);
  EXPECT_EQ(file.deferred, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(lines.deferred, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(file.faces[0][5], "一つ目");
  EXPECT_TRUE(file.logAtLoad.empty());
}

// Whatever a load would do at once (log, refuse, merge into a page) it still
// does at once: such an entry is built, and only the others deferred.
TEST(BacklogDeferred, EntriesReadOrRefusedAtOnceStayAsTheyWere) {
  const auto window = SavedContext(PanelMode::kWindow, "bgm.ogg");
  std::vector<std::string> tooManyKeys;
  for (size_t i = 0; i <= Backlog::kMaxEntryKeys; ++i) tooManyKeys.push_back("k" + std::to_string(i) + "\tv");
  tooManyKeys.push_back("ZZ");
  // Lines without a TAB are no keys, so only the cap on lines counts them:
  // Entry gives five lines before these.
  const std::vector<std::string> atLineCap(Backlog::kMaxEntryKeys - 5, "no key here");
  const std::vector<std::string> overLineCap(Backlog::kMaxEntryKeys - 4, "no key here");
  const std::vector<std::string> page = {"LC\t2",   "L0\t7",     "CP1\t2",  "L1_0\tp0", "L2_0\tAnn", "L3_0\tzero",
                                         "L4_0\t10", "L1_1\tp1", "L2_1\tBo", "L3_1\tone", "L4_1\t62",  "ZZ"};
  const struct {
    const char* what;
    std::vector<std::vector<std::string>> entries;
    std::vector<bool> deferred;  // of the entries kept, the resumed one taken away
  } cases[] = {
      {"a number the context cannot read logs at the load",
       {Entry(1, "a", {"CS2\tabc", "CF1\t12x"}), Entry(2, "b", window), Entry(3, "c")},
       {false, true}},
      {"numbers in other forms read the same", {Entry(1, "a", {"CS2\t+5", "CT3\t 7", "Ce3\t-0", "CT5\t1234567890"}), Entry(2, "z")}, {false}},
      {"entry numbers the loader cannot read", {Entry(1, "a", {"L0\tx"}), Entry(2, "b", {"LC\t"}), Entry(3, "c", {"LC\t-"}), Entry(9, "z")},
       {false, true, false}},
      {"a page, a one-row page and an entry that extends it",
       {page, Entry(7, "joins the page", {"CP1\t2"}), Entry(7, "ends the page"), Entry(8, "after", window), Entry(9, "z")},
       {false, true}},
      {"refused entries between deferred ones",
       {Entry(1, "a", window), tooManyKeys, {"LC\t2", "CP1\t2", "L1_0\t", "ZZ"}, Entry(2, "b"), Entry(9, "z")},
       {true, true}},
      {"as many lines as the cap on keys defer; one more is built at once",
       {Entry(1, "a", atLineCap), Entry(2, "b", overLineCap), Entry(9, "z")},
       {true, false}},
      {"keys that only look like the entry's",
       {Entry(1, "a", {"L0\t\t5", "L\t0", "\tL3\tx", "LC0\t1", "CP1x\t2", "CT6_0\tst.png", "CT5\t1", "CT7_0\tfar"}),
        Entry(2, "b", {"L3\tlast value stands", "junk line", "", "CT5\t1", "CT6_0\tst.png", "CT7_0\t40"}),
        Entry(9, "z")},
       {false, true}},
  };
  for (const auto& c : cases) {
    const auto [file, lines] = LoadBothWays(Join(Block(c.entries)));
    ExpectSame(file, lines, c.what);
    EXPECT_EQ(file.deferred, c.deferred) << c.what;
  }
}

// Lines end at LF, CR or a zero byte; a deferred entry reads its lines again
// by the same rule, never running into the next entry.
TEST(BacklogDeferred, LineEndsOfEveryKindReadTheSame) {
  const std::string bodies[] = {
      std::string(kBegin) + "\r\nLC\t0\r\nL0\t1\r\nL3\tcrlf\r\nCB1\tbgm.ogg\r\nZZ\r\nL3\tz\r\nZZ\r\n" + kEnd + "\r\n",
      std::string(kBegin) + "\rL3\tcr\rCS1\ta.sc\rZZ\rL3\tz\rZZ\r" + kEnd + "\r",
      std::string(kBegin) + "\nL3\tzero" + std::string(1, '\0') + "CB1\tcut\nZZ\nL3\tnext\nZZ\nL3\tz\nZZ\n" + kEnd + "\n",
      std::string(kBegin) + "\nZZ\n\n\nZZ\nL3\tz\nZZ\n" + kEnd + "\n",
      // No end line: every entry stays, the last lines without their "ZZ" dropped.
      std::string(kBegin) + "\nL3\ta\nZZ\nL3\tb\nZZ\nL3\tunended",
  };
  for (const std::string& body : bodies) {
    const auto [file, lines] = LoadBothWays(body);
    ExpectSame(file, lines, body);
    EXPECT_FALSE(file.faces.empty()) << body;
  }
}

// The save's own reader puts a stand-in entry, of the lines since the last
// "ZZ", before the end line when the newest entry is not the resumed one.
TEST(BacklogDeferred, TheStandInEntryComesOfTheLinesBeforeTheEndLine) {
  const std::string body = Join({kBegin, "L0\t4", "L3\tfour", "ZZ", "L0\t5", "L3\tfive", "ZZ", "L3\tafter", kEnd});
  std::vector<std::string> asked;
  for (const bool standIn : {false, true}) {
    const auto [file, lines] = LoadBothWays(body, [&](std::string_view last) {
      asked.emplace_back(last);
      return standIn;
    });
    ExpectSame(file, lines, standIn ? "stand-in" : "no stand-in");
    // Without it the newest entry goes; with it the entry of the trailing lines does.
    ASSERT_EQ(file.faces.size(), standIn ? 2u : 1u);
    EXPECT_EQ(file.faces.back()[5], standIn ? "five" : "four");
  }
  EXPECT_EQ(asked, (std::vector<std::string>(4, "5")));
}

// A deferred entry shares the body: it reads right after its reader, the
// file and the backlog that loaded it are gone.
TEST(BacklogDeferred, AnEntryOutlivesItsReaderFileAndBacklog) {
  Backlog kept;
  {
    TempDir dir;
    WriteSave(dir, "b.sav", Join(Block({Entry(1, "first", SavedContext(PanelMode::kWindow, "one.ogg")),
                                        Entry(2, "second", SavedContext(PanelMode::kWindow, "two.ogg")),
                                        Entry(3, "resumed")})));
    auto reader = std::make_unique<ScriptLoad>();
    std::string id;
    ASSERT_TRUE(reader->Open(dir.File("b.sav"), id));
    auto loaded = std::make_unique<Backlog>();
    ASSERT_TRUE(loaded->Load(*reader));
    reader->Close();
    reader.reset();
    kept.SwapEntries(*loaded);
    loaded.reset();
  }
  ASSERT_EQ(kept.Count(), 2);
  ASSERT_TRUE(kept.Entry(1)->IsDeferred());
  EXPECT_EQ(kept.Entry(1)->GetText(), "second");
  EXPECT_FALSE(kept.Entry(1)->IsDeferred());
  ASSERT_NE(kept.Entry(0)->GetContext(), nullptr);
  EXPECT_EQ(kept.Entry(0)->GetContext()->Stage().bgmFilename, "one.ogg");
  EXPECT_EQ(kept.Entry(0)->GetContext()->Stage().standFilenames, (std::vector<std::string>{"st_yu.png", "st_ak.png"}));
}

// A change to a deferred entry comes after what it read, never under it.
TEST(BacklogDeferred, ChangingADeferredEntryKeepsWhatItDidNotChange) {
  TempDir dir;
  WriteSave(dir, "b.sav", Join(Block({Entry(1, "text", SavedContext(PanelMode::kWindow, "one.ogg")), Entry(2, "z")})));
  const ScriptEngineContext other;
  for (int change = 0; change < 3; ++change) {
    ScriptLoad r;
    std::string id;
    ASSERT_TRUE(r.Open(dir.File("b.sav"), id));
    Backlog b;
    ASSERT_TRUE(b.Load(r));
    BacklogEntry* e = b.Entry(0);
    ASSERT_TRUE(e->IsDeferred());
    if (change == 0) e->SetText("new text");
    if (change == 1) e->SetContext(&other);
    if (change == 2) e->SetMessage("new.ogg", "Bo", "new text", 0);
    EXPECT_EQ(e->GetVoice(), change == 2 ? "new.ogg" : "v1") << change;
    EXPECT_EQ(e->GetText(), change == 1 ? "text" : "new text") << change;
    EXPECT_EQ(e->GetContext()->Stage().bgmFilename, change == 1 ? "" : "one.ogg") << change;
  }
}

// A load splits a whole body's lines itself: it must give the lines a read
// gives, stop before a line a read would not give at once (unended, too
// long), and stop after the line its taker refuses or the last one allowed.
TEST(BacklogDeferred, SplittingABodyGivesTheLinesAReadGives) {
  const std::string longLine(40, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    size_t max, maxBytes;
    std::vector<std::string> lines;
    size_t used;
  };
  const std::string crossing = std::string(15, 'a') + "\n" + std::string(17, 'b') + "\r\r" + std::string(33, 'c') + "\n";
  const Case cases[] = {
      {"ends of every kind", std::string("a\tb\nc\r\nd", 8) + std::string(1, '\0') + "e\n", 99, 99,
       {"a\tb", "c", "", "d", "e"}, 11},
      {"lines across the steps", crossing, 99, 99,
       {std::string(15, 'a'), std::string(17, 'b'), "", std::string(33, 'c')}, crossing.size()},
      {"an unended last line stays", "a\nb", 99, 99, {"a"}, 2},
      {"a line over the bound stays", "a\n" + longLine + "\nb\n", 99, 39, {"a"}, 2},
      {"a line at the bound is given", "a\n" + longLine + "\n", 99, 40, {"a", longLine}, 43},
      {"no more lines than allowed", "a\nb\nc\n", 2, 99, {"a", "b"}, 4},
      {"the refused line is the last", "a\nstop\nc\n", 99, 99, {"a", "stop"}, 7},
      {"nothing", "", 99, 99, {}, 0},
      {"a bound shorter than a step", "ab\nabc\nabcd\nx\n", 99, 3, {"ab", "abc"}, 7},
  };
  for (const Case& c : cases) {
    // Room to read whole steps past the end, as a body has.
    std::string padded = c.bytes + std::string(16, '\0');
    std::vector<std::string> got;
    size_t count = 0;
    const size_t used = backlog_lines::ScanLines(padded.data(), padded.data() + c.bytes.size(), c.max, c.maxBytes, count,
                                                 [&got](std::string_view l) {
                                                   got.emplace_back(l);
                                                   return l != "stop";
                                                 });
    EXPECT_EQ(got, c.lines) << c.what;
    EXPECT_EQ(count, got.size()) << c.what;
    EXPECT_EQ(used, c.used) << c.what;
  }
}

// An entry is deferred only where nothing in it would be read by the general
// number reader: a number tag's value is empty or a plain number (an optional
// '-' and one to nine digits), the entry's count and number are plain too,
// and it is an ordinary entry. Lines of every length around the sixteen
// bytes a load reads at a glance, and at the longest a read gives, decide it
// the same way, and every entry reads as if built at once.
TEST(BacklogDeferred, NumbersAndKeysDecideTheSameAtEveryLineLength) {
  const std::string atBound = "L3\t" + std::string(ScriptLoad::kMaxLineBytes - 3, 'x');
  const struct {
    const char* what;
    std::vector<std::string> lines;  // after the entry's own five
    bool deferred;
  } cases[] = {
      {"plain numbers up to nine digits", {"CF1\t123456789", "CS2\t-1", "CT5\t0", "CF2\t", "Ce3\t-123456789"}, true},
      {"a place's number at sixteen bytes", {"CT5\t1", "CT6_0\tst.png", "CT7_0\t-123456789"}, true},
      {"ten digits", {"CF1\t1234567890"}, false},
      {"eleven digits, fifteen bytes", {"CF1\t12345678901"}, false},
      {"a place's ten digits at sixteen bytes", {"CT7_0\t1234567890"}, false},
      {"a place's value past a step", {"CT7_0\t1234567890123456789"}, false},
      {"a sign and ten digits", {"CF3\t-1234567890"}, false},
      {"a sign alone", {"CF2\t-"}, false},
      {"a sign after a digit", {"CF3\t5-"}, false},
      {"two signs", {"CS3\t--5"}, false},
      {"a plus sign", {"CS3\t+5"}, false},
      {"a space", {"CS3\t 5"}, false},
      {"a byte past the digits", {"bgH\t9:"}, false},
      {"a byte before the digits", {"bgH\t/9"}, false},
      {"a TAB in the value", {"CF1\t\t5"}, false},
      {"a two-byte character", {"stV\t灯"}, false},
      {"text tags hold any text", {"CS1\t12x", "CB1\t-", "CT2\t" + std::string(40, '7'), "Ct2\t--"}, true},
      {"keys of no tag hold any text", {"CF9\tx", "cf1\tx", "CT6_x\tx", "CT8_0\tx", "XY\tz", "C\tP1\tx"}, true},
      {"two-letter keys beside the entry's own", {"M1\tx", "l2\tx", "L4\tx", "LZ\tx"}, true},
      {"a panel mode the context reads", {"CP1\t1"}, true},
      {"a panel mode with a TAB", {"CP1\t\t1"}, false},
      {"a panel mode past nine digits", {"CP1\t1234567890"}, false},
      {"the novel panel makes a page", {"CP1\t2"}, false},
      {"empty and keyless lines between tags", {"", "x", "ab", "abc", "CF1\t1", "", "CF2\t22"}, true},
      {"an entry number at its bound", {"L0\t-999999999"}, true},
      {"an entry number past it", {"L0\t1000000000"}, false},
      {"a count below one", {"LC\t-5"}, true},
      {"a count with a letter", {"LC\t0x"}, false},
      {"a line at the longest a read gives", {atBound, "CF1\t7"}, true},
      {"a number tag after a long line", {atBound, "CF1\t7x"}, false},
  };
  for (const auto& c : cases) {
    const std::string body = Join(Block({Entry(1, "a"), Entry(2, "b", c.lines), Entry(3, "c"), Entry(9, "z")}));
    // The same lines ended by LFs alone, by CRs, and by an LF with a zero
    // byte once among them.
    std::string crs = body, zero = body;
    for (char& ch : crs)
      if (ch == '\n') ch = '\r';
    zero[zero.find('\n')] = '\0';
    for (const std::string& bytes : {body, crs, zero}) {
      const auto [file, lines] = LoadBothWays(bytes);
      ExpectSame(file, lines, c.what);
      EXPECT_EQ(file.deferred, (std::vector<bool>{true, c.deferred, true})) << c.what;
    }
  }
}

// The lines of one entry split from the body or line by line give the
// same entries wherever the lines fall against the body's start: every
// offset a step or a window of 64 bytes can take, with short and long lines.
TEST(BacklogDeferred, AnEntryReadsTheSameWhereverItsLinesFall) {
  for (size_t shift = 0; shift < 70; ++shift) {
    const std::vector<std::string> lines{"L0\t" + std::string(shift, '0') + "7", "CF1\t1", "CT2\t" + std::string(shift, 'b'),
                                         "CF2\t" + std::to_string(shift), "Ce3\t-" + std::string(shift % 10, '5')};
    const auto [file, read] = LoadBothWays(Join(Block({Entry(1, std::string(shift, 'a')), Entry(2, "b", lines),
                                                      Entry(9, "z")})));
    const std::string what = "shift " + std::to_string(shift);
    ExpectSame(file, read, what);
    // "Ce3\t-" alone is no number; the entry number past nine digits is none either.
    const bool plain = shift % 10 != 0 && shift <= 8;
    EXPECT_EQ(file.deferred, (std::vector<bool>{true, plain})) << what;
  }
}

// A deferred entry ends each of its lines where the line ends, however long
// the line is against the sixteen bytes read at a step: a text and a file
// name of every length from under one step to past four, each followed by
// a tag line it must not take in.
TEST(BacklogDeferred, ADeferredEntrysLongLinesEndWhereTheyEnd) {
  for (size_t length = 12; length <= 70; ++length) {
    const std::string text(length - 3, 't');
    const std::vector<std::string> lines{"CT2\t" + std::string(length - 4, 'b'), "CF1\t3",
                                         "CB1\t" + std::string(length - 4, 'm'), "CF2\t4"};
    const auto [file, read] = LoadBothWays(Join(Block({Entry(2, text, lines), Entry(9, "z")})));
    const std::string what = "lines of " + std::to_string(length) + " bytes";
    ASSERT_EQ(file.deferred, (std::vector<bool>{true})) << what;
    ExpectSame(file, read, what);
    ASSERT_EQ(file.faces.size(), 1u) << what;
    EXPECT_EQ(file.faces[0][5], text) << what;
  }
}

// The entries of one scene share the stage a read builds, each keeping
// where it stood in its script: a saved context's lines at other positions.
std::vector<std::string> At(std::vector<std::string> saved, const std::string& file, int pointer, int number) {
  EXPECT_EQ(saved[0].rfind("CS1\t", 0), 0u);
  saved[0] = "CS1\t" + file;
  saved[1] = "CS2\t" + std::to_string(pointer);
  saved[2] = "CS3\t" + std::to_string(number);
  return saved;
}

TEST(BacklogDeferred, EntriesOfOneSceneShareOneStageAndKeepTheirPlaces) {
  const auto street = SavedContext(PanelMode::kWindow, "BGM_03.ogg");
  // The same length, one byte apart: another stage.
  const auto other = SavedContext(PanelMode::kWindow, "BGM_04.ogg");
  const auto [file, lines] = LoadBothWays(Join(Block({Entry(1, "a", At(street, "a.sc", 10, 1)),
                                                     Entry(2, "b", At(street, "b.sc", 20, 2)),
                                                     Entry(3, "c", At(other, "b.sc", 30, 3)),
                                                     Entry(4, "d", At(street, "b.sc", 40, 4)), Entry(9, "z")})));
  ExpectSame(file, lines, "one scene");
  EXPECT_EQ(file.deferred, (std::vector<bool>(4, true)));

  TempDir dir;
  WriteSave(dir, "b.sav", Join(Block({Entry(1, "a", At(street, "a.sc", 10, 1)), Entry(2, "b", At(street, "b.sc", 20, 2)),
                                      Entry(3, "c", At(other, "b.sc", 30, 3)), Entry(4, "d", At(street, "b.sc", 40, 4)),
                                      Entry(9, "z")})));
  ScriptLoad r;
  std::string id;
  ASSERT_TRUE(r.Open(dir.File("b.sav"), id));
  Backlog b;
  ASSERT_TRUE(b.Load(r));
  ASSERT_EQ(b.Count(), 4);
  // Read from the newest back, as a browse does.
  const struct {
    const char* file;
    int pointer, number;
    const char* bgm;
  } want[] = {{"a.sc", 10, 1, "BGM_03.ogg"}, {"b.sc", 20, 2, "BGM_03.ogg"}, {"b.sc", 30, 3, "BGM_04.ogg"},
              {"b.sc", 40, 4, "BGM_03.ogg"}};
  for (int i = 3; i >= 0; --i) {
    const BacklogEntryContext* c = b.Entry(i)->GetContext();
    ASSERT_NE(c, nullptr) << i;
    EXPECT_EQ(c->ScriptFilename(), want[i].file) << i;
    EXPECT_EQ(c->ScriptPointer(), want[i].pointer) << i;
    EXPECT_EQ(c->ScriptID(), want[i].number) << i;
    EXPECT_EQ(c->Stage().bgmFilename, want[i].bgm) << i;
    EXPECT_EQ(c->Stage().stageBGFilename, "bg_street.png") << i;
    const std::unique_ptr<ScriptEngineContext> whole = c->Whole();
    EXPECT_EQ(whole->scriptFilename, want[i].file) << i;
    EXPECT_EQ(whole->scriptPointer, want[i].pointer) << i;
    EXPECT_EQ(whole->scriptID, want[i].number) << i;
    EXPECT_EQ(whole->bgmFilename, want[i].bgm) << i;
  }
  // Neighbours of one stage share it; the stage in between is its own.
  EXPECT_NE(&b.Entry(3)->GetContext()->Stage(), &b.Entry(2)->GetContext()->Stage());
  EXPECT_EQ(&b.Entry(0)->GetContext()->Stage(), &b.Entry(1)->GetContext()->Stage());
}

// A key of the entry's own among the stage's lines (a hand-made or damaged
// file) still has its last value stand: such an entry reads alone.
TEST(BacklogDeferred, TheEntrysOwnKeysAmongTheStageLinesStillCount) {
  const auto street = SavedContext(PanelMode::kWindow, "BGM_03.ogg");
  auto late = [&](const std::string& key) {
    std::vector<std::string> lines = At(street, "a.sc", 10, 1);
    lines.push_back(key);
    return lines;
  };
  const struct {
    const char* what;
    std::vector<std::string> lines;
  } cases[] = {
      {"a later file", late("CS1\tlate.sc")},     {"a later pointer", late("CS2\t77")},
      {"a later number", late("CS3\t88")},       {"a later voice", late("L1\tlate.ogg")},
      {"a later speaker", late("L2\tBo")},       {"a later text", late("L3\tlate text")},
      {"the stage first, the place after", {"CB1\tbgm.ogg", "CS2\t5", "CS3\t6"}},
  };
  for (const auto& c : cases) {
    // Between entries of the stage without the late key, before and after.
    const auto [file, lines] = LoadBothWays(Join(Block({Entry(1, "a", At(street, "a.sc", 10, 1)), Entry(2, "b", c.lines),
                                                       Entry(3, "c", At(street, "a.sc", 10, 1)),
                                                       Entry(4, "d", c.lines), Entry(9, "z")})));
    ExpectSame(file, lines, c.what);
    EXPECT_EQ(file.deferred, (std::vector<bool>(4, true))) << c.what;
  }
}

// A load takes the stage lines that repeat the last deferred entry's at a
// glance: what it decides of an entry must still come of every line.
TEST(BacklogDeferred, RepeatedStageLinesDecideAsIfEachWereLookedAt) {
  const auto street = SavedContext(PanelMode::kWindow, "BGM_03.ogg");
  auto with = [](std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  };
  auto lastChanged = [&](const std::string& last) {
    std::vector<std::string> lines = At(street, "a.sc", 3, 3);
    lines.back() = last;
    return lines;
  };
  // The entry's first eight lines, the novel panel among them.
  const std::vector<std::string> pageFirst{"LC\t0", "L0\t4", "CP1\t2", "L1\tv", "L2\tBo", "L3\tt", "CS2\t1", "CS3\t2"};
  const std::vector<std::string> laterPanel{"CB1\tbgm.ogg", "CP1\t1", "CF1\t7", "Ct2\trule.png"};
  const std::vector<std::string> tail(6, "CB1\tsome music after the stage.ogg");
  const struct {
    const char* what;
    std::vector<std::vector<std::string>> entries;
    std::vector<bool> deferred;
  } cases[] = {
      {"the stage's last byte changed into a number that logs",
       {Entry(1, "a", At(street, "a.sc", 1, 1)), Entry(2, "b", At(street, "a.sc", 2, 2)),
        Entry(3, "c", lastChanged("Ct3\tx")), Entry(4, "d", At(street, "a.sc", 4, 4)), Entry(9, "z")},
       {true, true, false, true}},
      {"the stage's first line changed",
       {Entry(1, "a", At(street, "a.sc", 1, 1)),
        Entry(2, "b", with({"CS1\ta.sc", "CS2\t2", "CS3\t2", "CF1\t1x"}, std::vector<std::string>(street.begin() + 4, street.end()))),
        Entry(9, "z")},
       {true, false}},
      {"lines after a repeated stage still count",
       {Entry(1, "a", At(street, "a.sc", 1, 1)), Entry(2, "b", with(At(street, "a.sc", 2, 2), with(tail, {"CF2\t9x"}))),
        Entry(3, "c", with(At(street, "a.sc", 3, 3), {"CF2\t9x"})), Entry(4, "d", with(At(street, "a.sc", 4, 4), tail)),
        Entry(9, "z")},
       {true, false, false, true}},
      {"a panel mode after the first lines stands over theirs",
       {with(pageFirst, with(laterPanel, {"ZZ"})), with(pageFirst, with(laterPanel, {"ZZ"})),
        with(pageFirst, {"CB1\tbgm.ogg", "CP1\t2", "CF1\t7", "Ct2\trule.png", "ZZ"}), Entry(9, "z")},
       {true, true, false}},
      {"an entry number among the stage's lines",
       {Entry(1, "a", with(At(street, "a.sc", 1, 1), {"L0\t5", "LC\t0"})),
        Entry(2, "b", with(At(street, "a.sc", 2, 2), {"L0\t5", "LC\t0"})),
        Entry(3, "c", with(At(street, "a.sc", 3, 3), {"L0\t5", "LC\t0"})), Entry(9, "z")},
       {true, true, true}},
      {"an empty entry number as the stage's last line",
       {Entry(1, "a", with(At(street, "a.sc", 1, 1), {"L0\t"})), Entry(2, "b", with(At(street, "a.sc", 2, 2), {"L0\t"})),
        Entry(9, "z")},
       {true, true}},
      {"a count that makes a page among the stage's lines",
       {Entry(1, "a", At(street, "a.sc", 1, 1)), Entry(2, "b", with(At(street, "a.sc", 2, 2), {"LC\t1"})),
        Entry(3, "c", with(At(street, "a.sc", 3, 3), {"LC\t1"})), Entry(9, "z")},
       {true}},
  };
  for (const auto& c : cases) {
    const auto [file, lines] = LoadBothWays(Join(Block(c.entries)));
    ExpectSame(file, lines, c.what);
    EXPECT_EQ(file.deferred, c.deferred) << c.what;
  }
}

// Once an entry's stage repeats the last deferred one's, an entry after it
// whose first eight lines have that entry's keys, in their order, and whose
// stage repeats is taken whole at a glance: what a load decides of it must
// still come of every line, and one that differs anywhere is looked at line
// by line.
TEST(BacklogDeferred, EntriesLikeTheLastDeferredOneDecideAsIfEachLineWereLookedAt) {
  const auto street = SavedContext(PanelMode::kWindow, "BGM_03.ogg");
  auto plain = [&](int number, const std::string& text = "t") {
    return Entry(number, text, At(street, "a.sc", 10 * number, number));
  };
  // The entry with one of its lines (0 "LC", 1 "L0", 2 "L1", 3 "L2",
  // 4 "L3", 5 "CS1", 6 "CS2", 7 "CS3") given instead.
  auto change = [](std::vector<std::string> lines, size_t index, const std::string& line) {
    lines[index] = line;
    return lines;
  };
  auto with = [&](int number, size_t index, const std::string& line) { return change(plain(number), index, line); };
  auto swapped = [&](int number) {
    std::vector<std::string> lines = plain(number);
    std::swap(lines[2], lines[3]);
    return lines;
  };
  const std::vector<std::string> page{"LC\t2",     "L0\t5",     "CP1\t2",    "L1_0\tp0", "L2_0\tAnn", "L3_0\tzero",
                                      "L4_0\t10",  "L1_1\tp1",  "L2_1\tBo",  "L3_1\tone", "L4_1\t62", "ZZ"};
  // A stand's place among the first eight lines: sixteen bytes that read
  // as a number, then seventeen that do not.
  auto placed = [&](int number, const std::string& place) {
    // The same place in the script: the stage's lines, "CS3" now among
    // them, repeat.
    std::vector<std::string> context = At(street, "a.sc", 1, 1);
    context.insert(context.begin(), "CT7_0\t" + place);
    return Entry(number, "t", context);
  };
  // The own lines with two number tags first; a pointer of p.
  auto tagsFirst = [&](int number, const std::string& p) {
    std::vector<std::string> lines{"CS2\t" + p, "CS3\t1", "LC\t0", "L0\t" + std::to_string(number),
                                   "L1\tv",     "L2\tBo", "L3\tt", "CS1\ta.sc"};
    lines.insert(lines.end(), street.begin() + 3, street.end());
    lines.push_back("ZZ");
    return lines;
  };
  auto beforeItsEnd = [&](int number, const std::string& line) {
    std::vector<std::string> lines = plain(number);
    lines.insert(lines.end() - 1, line);
    return lines;
  };
  // A stage of one line, the entries' texts long: the last entry's own
  // lines reach into the last 64 bytes before the body's end.
  auto small = [](int number) {
    return Entry(number, std::string(100, 't'), {"CS1\ta.sc", "CS2\t1", "CS3\t1", "CB1\tx"});
  };
  // Entries of one scene around the ones a case is about: the second one
  // sees the stage again, so that the ones after it are taken whole.
  auto scene = [&](std::vector<std::vector<std::string>> middle) {
    middle.insert(middle.begin(), {plain(1), plain(2)});
    middle.insert(middle.end(), {plain(8), plain(9)});
    return middle;
  };
  const struct {
    const char* what;
    std::vector<std::vector<std::string>> entries;
    std::vector<bool> deferred;
  } cases[] = {
      {"entries alike", scene({plain(3), plain(4)}), {true, true, true, true, true}},
      {"two own lines the other way round", scene({swapped(3), plain(4)}), {true, true, true, true, true}},
      {"a pointer that logs", scene({with(3, 6, "CS2\t2x")}), {true, true, false, true}},
      {"a pointer that logs in the file's place", scene({with(3, 5, "CS2\tabc")}), {true, true, false, true}},
      {"a number of ten digits", scene({with(3, 7, "CS3\t1234567890")}), {true, true, false, true}},
      {"a pointer of twelve digits on a line of sixteen bytes", scene({with(3, 6, "CS2\t123456789012")}),
       {true, true, false, true}},
      {"an entry number that logs", scene({with(3, 1, "L0\tx")}), {true, true, false, true}},
      {"a count that logs", scene({with(3, 0, "LC\tx")}), {true, true, false, true}},
      {"a count of one row without its row", scene({with(3, 0, "LC\t1")}), {true, true, true}},
      {"a count of one row where the script's number reads as none",
       scene({change(with(3, 0, "LC\t1"), 7, "CS3\t0")}), {true, true, true}},
      {"an empty count and number", scene({change(with(3, 0, "LC\t"), 1, "L0\t"), plain(4)}),
       {true, true, true, true, true}},
      {"an entry that joins the page before it", scene({page, plain(5), plain(6)}), {true, true, false, true, true}},
      {"a zero byte that splits the text", scene({plain(3, std::string("a\0b", 3)), plain(4)}),
       {true, true, true, true, true}},
      {"texts longer than two windows of lines",
       scene({plain(3, std::string(150, 'x')), plain(4, std::string(300, 'y')), plain(5)}),
       {true, true, true, true, true, true}},
      {"a line opening as the entry's end after the stage",
       scene({beforeItsEnd(3, "ZZx"), plain(4), plain(5), beforeItsEnd(6, "ZZ\tx")}),
       {true, true, true, true, true, true, true}},
      {"number tags first",
       {tagsFirst(1, "1"), tagsFirst(2, "2"), tagsFirst(3, "3"), tagsFirst(4, "4x"), tagsFirst(5, "-5"),
        tagsFirst(6, "6"), tagsFirst(7, "7"), plain(9)},
       {true, true, true, false, true, true, true}},
      {"a place as a number, then one too long to be one",
       {placed(1, "-123456789"), placed(2, "-123456789"), placed(3, "-123456789"), placed(4, "-1234567890"),
        placed(5, "7"), placed(6, "8"), plain(9)},
       {true, true, true, false, true, true}},
      {"entries up to the end line", {small(1), small(2), small(3), small(4)}, {true, true, true}},
  };
  for (const auto& c : cases) {
    const auto [file, lines] = LoadBothWays(Join(Block(c.entries)));
    ExpectSame(file, lines, c.what);
    EXPECT_EQ(file.deferred, c.deferred) << c.what;
  }
  // Lines ended by CR alone, and by zero bytes.
  for (const char end : {'\r', '\0'}) {
    std::string body;
    for (const std::string& line : Block(scene({plain(3), with(4, 6, "CS2\t3x"), plain(5), plain(6)})))
      body += line + end;
    const auto [file, lines] = LoadBothWays(body);
    ExpectSame(file, lines, "lines ended by byte " + std::to_string(end));
    EXPECT_EQ(file.deferred, (std::vector<bool>{true, true, true, false, true, true, true})) << int{end};
  }
}

// The stand-in is told the number of the last entry before the trailing
// lines, however its entry was taken.
TEST(BacklogDeferred, TheStandInIsToldTheNumberOfAnEntryTakenWhole) {
  const auto street = SavedContext(PanelMode::kWindow, "BGM_03.ogg");
  std::vector<std::vector<std::string>> entries;
  for (int number : {4, 5, 6, 7}) entries.push_back(Entry(number, "t", At(street, "a.sc", number, number)));
  entries.push_back({"L3\tafter"});
  std::vector<std::string> lines = Block(entries);
  std::vector<std::string> asked;
  const auto [file, read] = LoadBothWays(Join(lines), [&](std::string_view last) {
    asked.emplace_back(last);
    return true;
  });
  ExpectSame(file, read, "stand-in after entries alike");
  EXPECT_EQ(asked, (std::vector<std::string>{"7", "7"}));
  ASSERT_EQ(file.faces.size(), 4u);
  EXPECT_EQ(file.faces.back()[0], "7");
  // Entries without an "L0" line, of another stage, leave the number of
  // the one before them.
  const auto other = SavedContext(PanelMode::kWindow, "BGM_04.ogg");
  std::vector<std::vector<std::string>> unnumbered{entries[0]};
  for (int i = 0; i < 3; ++i) {
    std::vector<std::string> lines = At(other, "b.sc", 1, 1);
    lines.insert(lines.begin(), {"LC\t0", "L1\tv", "L2\tBo", "L3\tt", "CT1\t"});
    lines.push_back("ZZ");
    unnumbered.push_back(lines);
  }
  unnumbered.push_back({"L3\tafter"});
  asked.clear();
  const auto [file2, read2] = LoadBothWays(Join(Block(unnumbered)), [&](std::string_view last) {
    asked.emplace_back(last);
    return true;
  });
  ExpectSame(file2, read2, "stand-in after unnumbered entries alike");
  EXPECT_EQ(asked, (std::vector<std::string>{"4", "4"}));
  EXPECT_EQ(file2.deferred, (std::vector<bool>(4, true)));
}

// The caps hold for entries taken whole: no more than 200000 entries, no
// more lines than a read gives (2^21, the begin line among them), no more
// than 2^20 bytes an entry.
TEST(BacklogDeferred, EntriesTakenWholeStayWithinTheCaps) {
  // Entries of eight short own lines and a stage of empty lines: lines of
  // a byte or two, so that the load looks over the lines from the first
  // entry on (no more lines in the rest than a read still gives).
  auto body = [](size_t entries, size_t stageLines) {
    std::string b = "<<begin backlog>>\n";
    for (size_t i = 0; i < entries; ++i) {
      b += "LC\t0\nL0\t1\nL1\t\nL2\t\nL3\t\nCS1\t\nCS2\t\nCS3\t\n";
      b += std::string(stageLines, '\n');
      b += "ZZ\n";
    }
    return b + "<<end backlog>>\n";
  };
  const struct {
    const char* what;
    size_t entries, stageLines;
    bool result;
    int32_t count;
    std::vector<std::string> log;
  } cases[] = {
      // Ten lines each: the cap on entries comes first, away from the end line.
      {"entries over the cap", 200005, 1, false, 200000, {"Backlog::Load() : more than 200000 entries.\n"}},
      // 209 lines each: (2^21 - 1) / 209 = 10034 entries and 45 lines more.
      {"lines past a read's cap", 12000, 200, false, 10034,
       {"Backlog::Load() : the backlog ends before its end line; entries kept: 10034.\n"}},
  };
  {
    // A stage of a million bytes, under the cap on an entry's bytes (2^20)
    // with short own lines; the third entry's text of 60000 bytes takes it
    // past the cap.
    const std::vector<std::string> stage(1000, "CB1\t" + std::string(995, 's'));
    auto entry = [&](int number, const std::string& text) {
      return Entry(number, text, [&] {
        std::vector<std::string> lines{"CS1\ta.sc", "CS2\t1", "CS3\t1"};
        lines.insert(lines.end(), stage.begin(), stage.end());
        return lines;
      }());
    };
    const auto [file, lines] = LoadBothWays(
        Join(Block({entry(1, "a"), entry(2, "b"), entry(3, "c"), entry(4, std::string(60000, 'x')), entry(5, "e"),
                    entry(6, "f"), entry(9, "z")})));
    ExpectSame(file, lines, "an entry over the cap on bytes");
    EXPECT_EQ(file.logAtLoad, (std::vector<std::string>{"Backlog::Load() : an entry is too large.\n",
                                                         "Backlog::Load() : entry 3 skipped.\n"}));
    EXPECT_EQ(file.deferred, (std::vector<bool>(5, true)));
  }
  for (const auto& c : cases) {
    TempDir dir;
    WriteSave(dir, "b.sav", body(c.entries, c.stageLines));
    ScriptLoad load;
    std::string id;
    ASSERT_TRUE(load.Open(dir.File("b.sav"), id)) << c.what;
    Backlog b;
    DebugLines log;
    log.Start();
    EXPECT_EQ(b.Load(load), c.result) << c.what;
    EXPECT_EQ(log.Take(), c.log) << c.what;
    log.Stop();
    EXPECT_EQ(b.Count(), c.count) << c.what;
    EXPECT_TRUE(b.Entry(b.Count() - 1)->IsDeferred()) << c.what;
  }
}

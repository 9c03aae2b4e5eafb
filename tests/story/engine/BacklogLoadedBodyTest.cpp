// A deferred entry's lines read from a save's body: its voice, speaker and
// text, where it stands in its script, and its stage, by the rule that an
// entry's own keys are its first lines, up to the first key of any other,
// and a key's last value stands. A save's own order of the first lines and
// every other order read alike.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "story/engine/BacklogEntryContext.h"
#include "story/engine/BacklogLoadedBody.h"
#include "story/script/ScriptEngineContext.h"

namespace {

// Lines joined by an end each, the last without one, as an entry's run is.
std::string JoinRun(const std::vector<std::string>& lines, char end = '\n') {
  std::string run;
  for (const std::string& l : lines) run += l + end;
  if (!run.empty()) run.pop_back();
  return run;
}

// One body holding runs one after another, each followed by "ZZ", padded by
// sixteen bytes as a save's body is; the runs are views of it.
struct Body {
  explicit Body(const std::vector<std::string>& runs) {
    std::string bytes;
    std::vector<size_t> at;
    for (const std::string& r : runs) {
      at.push_back(bytes.size());
      bytes += r + "\nZZ\n";
    }
    std::shared_ptr<char[]> b(new char[bytes.size() + 16]());
    std::memcpy(b.get(), bytes.data(), bytes.size());
    for (size_t i = 0; i < runs.size(); ++i) views.emplace_back(b.get() + at[i], runs[i].size());
    loaded = std::make_unique<BacklogLoadedBody>(std::shared_ptr<const char[]>(b));
  }
  std::unique_ptr<BacklogLoadedBody> loaded;
  std::vector<std::string_view> views;
};

struct Read {
  std::string voice, speaker, text, file;
  int pointer, id;
  std::string bgm;
};

Read ReadOne(const std::vector<std::string>& lines, char end = '\n') {
  Body body({JoinRun(lines, end)});
  BacklogEntryContext context;
  const BacklogLoadedBody::Texts t = body.loaded->Read(body.views[0], context);
  EXPECT_TRUE(context.HasRecord());
  return Read{std::string(t.voice), std::string(t.speaker), std::string(t.text), context.ScriptFilename(),
              context.ScriptPointer(), context.ScriptID(), context.HasRecord() ? context.Stage().bgmFilename : "?"};
}

void ExpectRead(const Read& got, const Read& want, const std::string& what) {
  EXPECT_EQ(got.voice, want.voice) << what;
  EXPECT_EQ(got.speaker, want.speaker) << what;
  EXPECT_EQ(got.text, want.text) << what;
  EXPECT_EQ(got.file, want.file) << what;
  EXPECT_EQ(got.pointer, want.pointer) << what;
  EXPECT_EQ(got.id, want.id) << what;
  EXPECT_EQ(got.bgm, want.bgm) << what;
}

std::vector<std::string> With(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The first lines as a save writes them.
const std::vector<std::string> kSaved{"LC\t0",  "L0\t5",      "L1\tv5.ogg", "L2\tAnn",
                                      "L3\ttext", "CS1\ta.sc", "CS2\t12",   "CS3\t-3"};

}  // namespace

TEST(BacklogLoadedBody, OwnLinesInAnyOrderReadByTheSameRule) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
    Read want;
  } cases[] = {
      {"a save's order, the stage after", With(kSaved, {"CF1\t7", "CB1\tm.ogg"}),
       {"v5.ogg", "Ann", "text", "a.sc", 12, -3, "m.ogg"}},
      {"a stage opening with another key", With(kSaved, {"CB1\tm.ogg", "CF1\t7"}),
       {"v5.ogg", "Ann", "text", "a.sc", 12, -3, "m.ogg"}},
      {"a stage opening with a place", With(kSaved, {"CT6_0\tst.png", "CB1\tm.ogg"}),
       {"v5.ogg", "Ann", "text", "a.sc", 12, -3, "m.ogg"}},
      {"the text set again before the stage", With(kSaved, {"L3\tlater", "CB1\tm.ogg"}),
       {"v5.ogg", "Ann", "later", "a.sc", 12, -3, "m.ogg"}},
      {"the pointer set again before the stage", With(kSaved, {"CS2\t99", "CB1\tm.ogg"}),
       {"v5.ogg", "Ann", "text", "a.sc", 99, -3, "m.ogg"}},
      {"a line of no key, then the voice", With(kSaved, {"no key here", "", "L1\tlate.ogg", "CB1\tm.ogg"}),
       {"late.ogg", "Ann", "text", "a.sc", 12, -3, "m.ogg"}},
      {"speaker before voice", {"LC\t0", "L0\t5", "L2\tAnn", "L1\tv5.ogg", "L3\ttext", "CS1\ta.sc", "CS2\t12",
                                "CS3\t-3", "CB1\tm.ogg"},
       {"v5.ogg", "Ann", "text", "a.sc", 12, -3, "m.ogg"}},
      {"the position first", {"CS1\ta.sc", "CS2\t12", "CS3\t-3", "LC\t0", "L0\t5", "L1\tv5.ogg", "L2\tAnn",
                              "L3\ttext", "CB1\tm.ogg"},
       {"v5.ogg", "Ann", "text", "a.sc", 12, -3, "m.ogg"}},
      {"no position", {"LC\t0", "L0\t5", "L1\tv5.ogg", "L2\tAnn", "L3\ttext", "CB1\tm.ogg"},
       {"v5.ogg", "Ann", "text", "", 0, 0, "m.ogg"}},
      {"no stage lines", kSaved, {"v5.ogg", "Ann", "text", "a.sc", 12, -3, ""}},
      {"empty values", {"LC\t0", "L0\t5", "L1\t", "L2\t", "L3\t", "CS1\t", "CS2\t", "CS3\t", "CB1\t"},
       {"", "", "", "", 0, 0, ""}},
      {"a key with no TAB in place of the count", With({"LC0"}, std::vector<std::string>(kSaved.begin() + 1, kSaved.end())),
       {"v5.ogg", "Ann", "text", "a.sc", 12, -3, ""}},
      {"a key one letter off", {"LC\t0", "L0\t5", "L1\tv5.ogg", "L2\tAnn", "L3\ttext", "CS1\ta.sc", "CS4\t12",
                                "CS3\t-3", "CB1\tm.ogg"},
       // The stage opens at the unknown key, so the number after it is
       // among the stage's lines: the entry reads alone, its pointer unset.
       {"v5.ogg", "Ann", "text", "a.sc", 0, -3, "m.ogg"}},
      {"a value holding a TAB and a key's text", With(kSaved, {"CB1\tm.ogg\tL3\tx"}),
       {"v5.ogg", "Ann", "text", "a.sc", 12, -3, "m.ogg\tL3\tx"}},
  };
  for (const auto& c : cases) {
    ExpectRead(ReadOne(c.lines), c.want, c.what);
    // Lines ended by CRs or by zero bytes read the same.
    ExpectRead(ReadOne(c.lines, '\r'), c.want, std::string(c.what) + ", CR");
    ExpectRead(ReadOne(c.lines, '\0'), c.want, std::string(c.what) + ", zero bytes");
  }
}

// A key of the entry's own among its stage's lines still stands: the entry
// reads alone, its stage its own.
TEST(BacklogLoadedBody, AnOwnKeyAmongTheStageLinesStillStands) {
  const struct {
    const char* what;
    std::string late;
    Read want;
  } cases[] = {
      {"text", "L3\tlate", {"v5.ogg", "Ann", "late", "a.sc", 12, -3, "m.ogg"}},
      {"voice", "L1\tlate.ogg", {"late.ogg", "Ann", "text", "a.sc", 12, -3, "m.ogg"}},
      {"file", "CS1\tlate.sc", {"v5.ogg", "Ann", "text", "late.sc", 12, -3, "m.ogg"}},
      {"number", "CS3\t88", {"v5.ogg", "Ann", "text", "a.sc", 12, 88, "m.ogg"}},
  };
  for (const auto& c : cases) ExpectRead(ReadOne(With(kSaved, {"CB1\tm.ogg", c.late})), c.want, c.what);
}

// A value ends where its line ends wherever that falls against the sixteen
// bytes read at a step, and never takes in the line after it.
TEST(BacklogLoadedBody, EveryValueEndsWhereItsLineEnds) {
  for (size_t length = 0; length <= 70; ++length) {
    const std::string text(length, 't'), file(length % 23, 'f'), voice(length % 17, 'v');
    const std::string number = length % 2 ? "-" + std::to_string(length * 1000) : std::to_string(length);
    const std::vector<std::string> lines{"LC\t0",        "L0\t" + std::to_string(length), "L1\t" + voice,
                                         "L2\t灯里",     "L3\t" + text,                   "CS1\t" + file,
                                         "CS2\t" + number, "CS3\t" + std::to_string(length), "CF1\t1",
                                         "CB1\tm.ogg"};
    const int pointer = length % 2 ? -static_cast<int>(length) * 1000 : static_cast<int>(length);
    const Read want{voice, "灯里", text, file, pointer, static_cast<int>(length), "m.ogg"};
    for (const char end : {'\n', '\r', '\0'})
      ExpectRead(ReadOne(lines, end), want, "length " + std::to_string(length) + " end " + std::to_string(end));
  }
}

// The stage the last read built is shared by the next entry whose stage
// lines are the same bytes; one byte apart, it is another stage, and a
// stage after it that is the first's bytes again is built anew.
TEST(BacklogLoadedBody, StageLinesOfTheSameBytesShareOneStage) {
  auto entry = [](const std::string& id, const std::string& bgm) {
    return JoinRun(With({"LC\t0", "L0\t" + id, "L1\t", "L2\t", "L3\tt" + id, "CS1\tb.sc", "CS2\t" + id, "CS3\t" + id},
                    {"CF1\t7", "CT2\tbg_street.png", "CB1\t" + bgm}));
  };
  Body body({entry("1", "BGM_03.ogg"), entry("2", "BGM_03.ogg"), entry("3", "BGM_04.ogg"), entry("4", "BGM_03.ogg"),
             entry("5", "BGM_03.ogg")});
  BacklogEntryContext read[5];
  for (int i = 0; i < 5; ++i) {
    const BacklogLoadedBody::Texts t = body.loaded->Read(body.views[static_cast<size_t>(i)], read[i]);
    EXPECT_EQ(t.text, "t" + std::to_string(i + 1)) << i;
    EXPECT_EQ(read[i].ScriptPointer(), i + 1) << i;
    EXPECT_EQ(read[i].ScriptID(), i + 1) << i;
    EXPECT_EQ(read[i].ScriptFilename(), "b.sc") << i;
    EXPECT_EQ(read[i].Stage().bgmFilename, i == 2 ? "BGM_04.ogg" : "BGM_03.ogg") << i;
    EXPECT_EQ(read[i].Stage().fontColor, 7) << i;
  }
  EXPECT_EQ(&read[0].Stage(), &read[1].Stage());
  EXPECT_NE(&read[1].Stage(), &read[2].Stage());
  EXPECT_NE(&read[2].Stage(), &read[3].Stage());
  EXPECT_EQ(&read[3].Stage(), &read[4].Stage());
}

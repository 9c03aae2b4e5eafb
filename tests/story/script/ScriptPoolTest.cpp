#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <fstream>

#include "story/commands/CommandDebug.h"
#include "story/commands/CommandExec.h"
#include "story/script/EntryName.h"
#include "story/script/ScriptEngineContext.h"
#include "tests/story/StoryFixture.h"
#include "tests/support/FifoInPlace.h"

namespace {

class PoolTest : public ScriptArchiveTest {
 protected:
  ScriptPool& Load(const std::string& text, const char* name = "test.sc") {
    Scripts({{name, text}});
    engine.pool = std::make_unique<ScriptPool>(&engine);
    EXPECT_TRUE(engine.pool->LoadFromArchive(0, name, false));
    return *engine.pool;
  }
  // Keyword of each command in position order.
  std::vector<int> Types(const ScriptPool& p) {
    std::vector<int> t;
    for (int i = 0; i < p.CommandCount(); ++i) t.push_back(p.GetCommand(i)->GetTypeId());
    return t;
  }
  RecordingEngine engine;
};

TEST_F(PoolTest, KeywordsRankInByteOrder) {
  ScriptPool pool(&engine);
  const struct {
    const char* line;
    int id;
  } cases[] = {{"#include x", 0}, {".HSVfilter 0 0 0 0 0 0", 1}, {".chain a", 2}, {".message 1 * * t", 13},
               {".stage * * 0 0", 29}, {".wscroll 1 2", 34}, {"; c", 35}};
  for (const auto& c : cases) {
    const int before = pool.CommandCount();
    pool.ParseLine(c.line);
    ASSERT_GT(pool.CommandCount(), before) << c.line;
    EXPECT_EQ(pool.GetCommand(pool.CommandCount() - 1)->GetTypeId(), c.id) << c.line;
  }
}

TEST_F(PoolTest, LineSyntaxTable) {
  const struct {
    const char* line;
    bool kept;  // a command was appended
  } cases[] = {{".wait 10", true},  {" .wait 10", false}, {"\t.wait 10", false}, {".Wait 10", false},
               {"", false},         {"* .wait", false},   {";", true},          {"; .wait 10", true},
               {".unknown", false}, {".end ", true}};
  for (const auto& c : cases) {
    ScriptPool pool(&engine);
    pool.ParseLine(c.line);
    EXPECT_EQ(pool.CommandCount(), c.kept ? 1 : 0) << "[" << c.line << "]";
  }
}

TEST_F(PoolTest, WordsSeparatorsAndStars) {
  ScriptPool& pool = Load(".exec f  x\n.exec f ** *\n.exec f a\tb \n");
  auto* a = static_cast<CommandExec*>(pool.GetCommand(0));
  auto* b = static_cast<CommandExec*>(pool.GetCommand(1));
  auto* c = static_cast<CommandExec*>(pool.GetCommand(2));
  EXPECT_EQ(a->GetArgument(), " x");  // two blanks: an empty word between
  EXPECT_EQ(b->GetArgument(), "** ");  // "**" stays, "*" is empty
  EXPECT_EQ(c->GetArgument(), "a b ");  // a trailing blank gives an empty last word
}

// Words of every length up to 19, so separators fall at every offset of the
// eight-byte scan, with Shift-JIS bytes (whose trail bytes are never 0x20 or
// 0x09) and carriage returns inside and at the end of lines.
TEST_F(PoolTest, SeparatorsAtEveryOffsetAndCarriageReturns) {
  std::string text, expected;
  for (int len = 0; len < 20; ++len) {
    std::string word;
    for (int k = 0; k < len; ++k) word += k % 3 == 2 ? "\x82\xa0" : "w";  // "あ"
    text += ".exec f" + std::string(len % 2 ? "\t" : " ") + word + " " + word + "\r\n";
    expected = word + " " + word;
    ScriptPool& pool = Load(text);
    ASSERT_EQ(pool.CommandCount(), len + 1);
    EXPECT_EQ(static_cast<CommandExec*>(pool.GetCommand(len))->GetArgument(), expected) << len;
  }
  ScriptPool& pool = Load(".exec f a\rb \r\rc\r\r\n");
  EXPECT_EQ(static_cast<CommandExec*>(pool.GetCommand(0))->GetArgument(), "ab c");
}

TEST_F(PoolTest, LineEndsCrLfNulAndMissingLastFeed) {
  ScriptPool& lf = Load(".debug a\n.debug b\n.debug c");
  ASSERT_EQ(lf.CommandCount(), 3);
  ScriptPool& crlf = Load(".debug a\r\n.debug b\r\n.debug c\r\n");
  ASSERT_EQ(crlf.CommandCount(), 3);
  EXPECT_EQ(static_cast<CommandDebug*>(crlf.GetCommand(1))->GetText(), "b");
  ScriptPool& nul = Load(std::string(".debug a\0.debug b\n", 19));
  ASSERT_EQ(nul.CommandCount(), 2);
  EXPECT_EQ(static_cast<CommandDebug*>(nul.GetCommand(1))->GetText(), "b");
  ScriptPool& cr = Load(".debug a\rb\n");
  EXPECT_EQ(static_cast<CommandDebug*>(cr.GetCommand(0))->GetText(), "ab");
}

TEST_F(PoolTest, PreloadChainJoinsEachStageToTheNext) {
  std::string text;
  for (int i = 0; i < 21; ++i) text += (i == 4 || i == 9 || i == 20) ? ".stage * * 0 0\n" : "; x\n";
  ScriptPool& pool = Load(text);
  EXPECT_EQ(pool.GetCommand(4)->GetPreloadIndex(), 9);
  EXPECT_EQ(pool.GetCommand(9)->GetPreloadIndex(), 20);
  EXPECT_EQ(pool.GetCommand(20)->GetPreloadIndex(), -1);
  EXPECT_EQ(pool.FindPrevStage(8), 4);
  EXPECT_EQ(pool.FindPrevStage(3), -1);
}

TEST_F(PoolTest, IncludesLabelsAndPositions) {
  Scripts({{"main.sc", ".goto in\n#include inc.sc\n.label back\n.label back\n.end\n"},
           {"inc.sc", "; included\n.label in\n.message 5 * * x\n"}});
  ScriptPool pool(&engine);
  ASSERT_TRUE(pool.LoadFromArchive(0, "main.sc", false));
  // goto, include, ;, label in, message, label back, label back, end
  EXPECT_EQ(pool.CommandCount(), 8);
  EXPECT_EQ(pool.FindLabel("in"), 3);
  EXPECT_EQ(pool.FindLabel("back"), 6);  // the later duplicate wins
  EXPECT_EQ(pool.FindLabel("none"), -1);
  EXPECT_EQ(pool.GetScriptName(), "main.sc");
  EXPECT_EQ(pool.GetReadMarksPath(), dir.Path() + "save/main.tbr");
  EXPECT_EQ(pool.GetNextMessageValue(0), 5);
  EXPECT_EQ(pool.GetNextMessageValue(5), -1);
  EXPECT_EQ(pool.FindCommandByValue(5), 4);
  EXPECT_EQ(pool.GetCommand(8), nullptr);
  EXPECT_EQ(pool.GetCommand(-1), nullptr);
}

TEST_F(PoolTest, IncludeCyclesAndDepthAreBounded) {
  Scripts({{"a.sc", ".debug a\n#include b.sc\n"}, {"b.sc", ".debug b\n#include a.sc\n"}, {"self.sc", "#include self.sc\n"}});
  ScriptPool cycle(&engine);
  ASSERT_TRUE(cycle.LoadFromArchive(0, "a.sc", false));
  EXPECT_EQ(cycle.CommandCount(), 4);  // a, include b, b, include a (refused)
  EXPECT_TRUE(Logged("include cycle"));
  EXPECT_TRUE(Logged("CommandInclude::OnLoad() : ERROR : a.sc include failed."));

  std::map<std::string, std::string> chain;
  auto name = [](int i) { return std::string("d").append(std::to_string(i)).append(".sc"); };
  for (int i = 0; i < 40; ++i) chain[name(i)] = "#include " + name(i + 1) + "\n";
  Scripts(chain);
  ScriptPool deep(&engine);
  ASSERT_TRUE(deep.LoadFromArchive(0, "d0.sc", false));
  EXPECT_EQ(deep.CommandCount(), ScriptPool::kMaxIncludeDepth + 1);
  EXPECT_TRUE(Logged("nested too deep"));
}

TEST_F(PoolTest, IncludeTreesAreBoundedInTotalWork) {
  auto lines = [](const std::string& line, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += line + "\n";
    return text;
  };
  std::map<std::string, std::string> doubling;
  for (int i = 0; i < 40; ++i) {
    const std::string next = "#include c" + std::to_string(i + 1) + ".sc\n";
    doubling["c" + std::to_string(i) + ".sc"] = next + next;
  }
  const std::string longLine = ".debug " + std::string(1 << 20, 'x') + "\n";
  const struct {
    const char* what;
    std::map<std::string, std::string> scripts;
    const char* logged;
  } cases[] = {
      // 150 x 150 x 150 lines: 3.4 million commands.
      {"wide tree",
       {{"c0.sc", lines("#include a.sc", 150)}, {"a.sc", lines("#include b.sc", 150)}, {"b.sc", lines("; x", 150)}},
       "commands, load refused"},
      // Each file includes the next twice: the work doubles per level, in
      // entries opened more than in commands or bytes.
      {"doubling chain", doubling, "bytes of script in all, load refused"},
      // 150 x 150 includes of names that are not there (and of the file
      // itself, a cycle): each refused look-up costs what opening costs.
      {"missing leaves",
       {{"c0.sc", lines("#include a.sc", 150)}, {"a.sc", lines("#include gone.sc", 150)}},
       "bytes of script in all, load refused"},
      {"cycles", {{"c0.sc", lines("#include a.sc", 150)}, {"a.sc", lines("#include a.sc", 150)}},
       "bytes of script in all, load refused"},
      // Few commands, many bytes: one long line included twenty times.
      {"long lines", {{"c0.sc", lines("#include big.sc", 20)}, {"big.sc", longLine}}, "bytes of script in all, load refused"},
  };
  for (const auto& c : cases) {
    Scripts(c.scripts);
    // Hundreds of thousands of lines are logged on the way: count, keep none.
    int refusals = 0;
    debug_output::SetSink([&](const std::string& line) { refusals += line.find(c.logged) != std::string::npos; });
    ScriptPool pool(&engine);
    EXPECT_FALSE(pool.LoadFromArchive(0, "c0.sc", false)) << c.what;
    EXPECT_TRUE(pool.OverBudget()) << c.what;
    EXPECT_LE(pool.CommandCount(), ScriptPool::kMaxCommands) << c.what;
    EXPECT_LE(pool.ParsedBytes(), ScriptPool::kMaxParsedBytes) << c.what;
    // Opening an entry (finding, reading, deciphering, inflating it) costs
    // microseconds: a few thousand at most keep a refusal well under a second.
    EXPECT_LE(pool.EntriesOpened(), 5000u) << c.what;
    EXPECT_EQ(refusals, 1) << c.what;
  }
  log.Start();
  // Below the caps an entry may be included as often as a script likes.
  Scripts({{"c0.sc", lines("#include b.sc", 150)}, {"b.sc", lines("; x", 150)}});
  ScriptPool fine(&engine);
  ASSERT_TRUE(fine.LoadFromArchive(0, "c0.sc", false));
  EXPECT_EQ(fine.CommandCount(), 150 * 151);
  EXPECT_EQ(fine.EntriesOpened(), 151u);
  EXPECT_FALSE(fine.OverBudget());
  // A story of many small includes, each opened once, is far below the caps.
  std::map<std::string, std::string> many{{"c0.sc", ""}};
  for (int i = 1; i <= 1000; ++i) {
    many["c0.sc"] += "#include s" + std::to_string(i) + ".sc\n";
    many["s" + std::to_string(i) + ".sc"] = "; x\n";
  }
  Scripts(many);
  ScriptPool story(&engine);
  ASSERT_TRUE(story.LoadFromArchive(0, "c0.sc", false));
  EXPECT_EQ(story.EntriesOpened(), 1001u);
  EXPECT_EQ(story.CommandCount(), 2000);
}

// Only the script checking tool reads the dropped lines: a script of
// nothing but unknown lines keeps the first thousand, where they stood, and
// counts the rest, so that millions of them cost no more than a thousand.
TEST_F(PoolTest, DroppedLinesKeepTheFirstThousandAndCountTheRest) {
  std::string text;
  for (int i = 1; i <= 2500; ++i) text += (i % 2 ? "x" : ".nope ") + std::to_string(i) + "\n";
  ScriptPool& pool = Load(text);
  EXPECT_EQ(pool.CommandCount(), 0);
  const auto dropped = pool.DroppedLines();
  ASSERT_EQ(dropped.size(), 1000u);
  EXPECT_EQ(dropped.front(), (std::pair<std::string, std::string>{"test.sc:1", "x1"}));
  EXPECT_EQ(dropped.back(), (std::pair<std::string, std::string>{"test.sc:1000", ".nope"}));
  EXPECT_EQ(pool.DroppedLineCount(), 2500u);
}

TEST_F(PoolTest, NamesNeverLeaveTheArchive) {
  for (const char* bad : {"../x.sc", "a/b.sc", "a\\b.sc", "..", "/etc/passwd", ""}) EXPECT_FALSE(IsArchiveEntryName(bad)) << bad;
  // 0x83 0x5C is one double-byte character whose second byte is a backslash.
  EXPECT_TRUE(IsArchiveEntryName("\x83\x5C.sc"));
  EXPECT_TRUE(IsArchiveEntryName("fd_A01.sc"));
  // 255 bytes is the longest file name there is.
  EXPECT_TRUE(IsArchiveEntryName(std::string(252, 'n') + ".sc"));
  EXPECT_FALSE(IsArchiveEntryName(std::string(253, 'n') + ".sc"));
  Scripts({{"test.sc", "#include ../test.sc\n"}});
  ScriptPool pool(&engine);
  EXPECT_FALSE(pool.LoadFromArchive(0, "../test.sc", false));
  ASSERT_TRUE(pool.LoadFromArchive(0, "test.sc", false));
  EXPECT_TRUE(Logged("bad entry name [../test.sc]"));
}

TEST_F(PoolTest, ParseErrorsGoToTheDebugOutput) {
  engine.pool = std::make_unique<ScriptPool>(&engine);  // a current pool: no box
  Scripts({{"test.sc", ".goto\n.if a b\n"}});
  ScriptPool pool(&engine);
  ASSERT_TRUE(pool.LoadFromArchive(0, "test.sc", false));
  EXPECT_EQ(pool.CommandCount(), 2);
  EXPECT_TRUE(Logged("CommandGoto::SetParameters( param ) : ERROR : "));
  EXPECT_TRUE(Logged("CommandIf::SetParameters( param ) : ERROR : "));
}

TEST_F(PoolTest, ReadMarkBits) {
  ScriptPool pool(&engine);
  pool.SetReadMark(7, true);
  pool.SetReadMark(8, true);
  pool.SetReadMark(65536, true);
  pool.SetReadMark(-1, true);
  EXPECT_TRUE(pool.IsRead(7));
  EXPECT_TRUE(pool.IsRead(8));
  EXPECT_FALSE(pool.IsRead(65536));
  EXPECT_FALSE(pool.IsRead(-1));
  EXPECT_FALSE(pool.IsRead(6));
  pool.SetReadMark(7, false);
  EXPECT_FALSE(pool.IsRead(7));
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
  uLongf size = compressBound(raw.size());
  std::vector<uint8_t> out(size);
  compress(out.data(), &size, raw.data(), raw.size());
  out.resize(size);
  return out;
}

TEST_F(PoolTest, ReadMarksSurviveARestartAndBitLayoutOnDisk) {
  {
    ScriptPool& pool = Load(".message 1 * * a\n");
    // A dense, irregular bitmap: its stream is far over one input block.
    uint32_t x = 12345;
    for (int n = 0; n < 65536; ++n) {
      x = x * 1103515245u + 12345u;
      if ((x >> 16) & 1) pool.SetReadMark(n, true);
    }
    pool.SetReadMark(0, true);
    engine.pool.reset();  // the destructor saves
  }
  std::ifstream in(dir.File("save/test.tbr"), std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(file.size(), 1024u);
  std::vector<uint8_t> raw(8192);
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawSize, file.data(), file.size()), Z_OK);
  ASSERT_EQ(rawSize, 8192u);
  EXPECT_EQ(raw[0] & 0x80, 0x80);  // message 0, the highest bit of byte 0
  ScriptPool& again = Load(".message 1 * * a\n");
  for (int n = 0; n < 65536; ++n)
    ASSERT_EQ(again.IsRead(n), ((raw[n >> 3] >> (7 - (n & 7))) & 1) != 0) << n;
  EXPECT_FALSE(again.ReadMarksDirty());
}

TEST_F(PoolTest, ShortOrDamagedMarksLoadAsUnread) {
  dir.Write("save/test.tbr", Deflate(std::vector<uint8_t>(100, 0xFF)));
  EXPECT_FALSE(Load(".debug a\n").IsRead(0));
  dir.Write("save/test.tbr", std::vector<uint8_t>{1, 2, 3, 4});
  EXPECT_FALSE(Load(".debug a\n").IsRead(0));
  std::vector<uint8_t> full(9000, 0xFF);
  dir.Write("save/test.tbr", Deflate(full));  // extra data is ignored
  EXPECT_TRUE(Load(".debug a\n").IsRead(65535));
}

// A named pipe for the read marks is refused at once: the story starts with
// nothing read, and its marks are written over the pipe as a file.
TEST_F(PoolTest, APipeForTheReadMarksIsRefusedAtOnce) {
  {
    FifoInPlace pipe(dir.File("save/test.tbr"));
    ASSERT_TRUE(pipe.Made());
    ScriptPool& pool = Load(".debug a\n");
    EXPECT_FALSE(pool.IsRead(0));
    EXPECT_EQ(pipe.ReadersLetThrough(), 0);
    pool.SetReadMark(0, true);
    EXPECT_TRUE(pool.SaveReadMarks());
  }
  EXPECT_TRUE(Load(".debug a\n").IsRead(0));
}

TEST_F(PoolTest, CleanMarksWriteNothingAndAFailedWriteStaysDirty) {
  Load(".debug a\n");
  engine.pool.reset();
  EXPECT_FALSE(std::filesystem::exists(dir.File("save/test.tbr")));

  ScriptPool pool(&engine);
  pool.SetReadMarksPath(dir.File("missing/folder/test.tbr"));
  pool.SetReadMark(3, true);
  EXPECT_FALSE(pool.SaveReadMarks());
  EXPECT_TRUE(pool.ReadMarksDirty());
  pool.SetReadMarksPath(dir.File("save/later.tbr"));
  EXPECT_TRUE(pool.SaveReadMarks());
  EXPECT_FALSE(pool.ReadMarksDirty());
}

TEST(ParseHelpers, IntegersSaturateAndDefaults) {
  const struct {
    const char* text;
    int def, want;
  } cases[] = {{"", 7, 7},           {"42", 0, 42},       {" 42", 0, 42},          {"12abc", 0, 12},
               {"-7", 0, -7},        {"+5", 0, 5},        {"abc", 7, 7},           {"-", 3, 3},
               {"2147483647", 0, INT_MAX}, {"2147483648", 0, INT_MAX}, {"-2147483648", 0, INT_MIN},
               {"-99999999999999999999", 0, INT_MIN}};
  for (const auto& c : cases) EXPECT_EQ(ScriptEngineInterface::parseInt(c.text, c.def), c.want) << c.text;
  EXPECT_EQ(ScriptEngineInterface::parseHex("FF", 0), 255);
  EXPECT_EQ(ScriptEngineInterface::parseHex("0x10", 0), 16);
  EXPECT_EQ(ScriptEngineInterface::parseHex("zz", 9), 9);
  const struct {
    const char* text;
    bool def, want;
  } bools[] = {{"t", false, true}, {"True", false, true}, {"0", true, false}, {"f", true, false},
               {"F", true, false}, {"1", false, false}, {"yes", true, true}, {"", true, true}};
  for (const auto& b : bools) EXPECT_EQ(ScriptEngineInterface::parseBool(b.text, b.def), b.want) << b.text;
}

TEST(Context, StoreKeysWithHolesAndMissingKeys) {
  ScriptEngineContext c;
  VariableStore store;
  c.Save(&store);
  // Empty texts are not stored: the scalar keys less the empty names.
  EXPECT_EQ(store.Entries().size(), 18u);
  c.SetStage("fg", "bg", 1, 2, {"a", "", "c"}, {10, 20, 30});
  c.Save(&store);
  EXPECT_FALSE(store.Exists("!stage_StandFilename1"));
  ScriptEngineContext back;
  back.Load(&store);
  EXPECT_EQ(back.standFilenames, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(back.standPositions, (std::vector<int>{10, 30}));
  std::string color;
  EXPECT_EQ(store.Get("!font_Color", color), 0);
  EXPECT_EQ(color, "16777215");
  VariableStore empty;
  ScriptEngineContext zero;
  zero.Load(&empty);
  EXPECT_EQ(zero.effCount, 0);
  EXPECT_EQ(zero.scriptID, 0);
}

// Saves and backlog entries hold a panel mode as the number a ".panel" line
// gives it; the numbers must never move with the modes' names.
TEST(Context, PanelModesAreStoredAsTheScriptsNumbers) {
  struct Case {
    PanelMode mode;
    const char* number;
  };
  const Case cases[] = {{.mode = PanelMode::kNone, .number = "0"},   {.mode = PanelMode::kWindow, .number = "1"},
                        {.mode = PanelMode::kPage, .number = "2"},   {.mode = PanelMode::kBands, .number = "3"},
                        {.mode = PanelMode::kSmallWindow, .number = "10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ScriptEngineContext context;
    context.SetPanelMode(c.mode);
    VariableStore store;
    context.Save(&store);
    std::string mode;
    EXPECT_EQ(store.Get("!panel_Mode", mode), 0);
    EXPECT_EQ(mode, c.number);
    std::vector<std::string> lines;
    context.Serialize(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("CP1\t") + c.number), lines.end());
    ScriptEngineContext back;
    back.Load(&store);
    EXPECT_EQ(back.GetPanelMode(), c.mode);
    RecordingEngine e;
    back.ApplyPanel(&e);
    EXPECT_EQ(e.calls[0], std::string("cmdif_SetPanel(") + c.number + ",-1,0)");
  }
}

// Plain digits take a quick path; every text must still read as parseInt reads it.
TEST(Context, TagNumbersReadAsParseIntReadsThem) {
  for (const std::string text : {"0", "-0", "7", "-5", "007", "123456789", "-123456789", "1234567890", "2147483647",
                                 "-2147483648", "99999999999", "+3", " 4", "12abc", "-", "", "x", "1-2"}) {
    std::map<std::string, std::string> tags{{"Ce3", text}, {"CF1", text}};
    ScriptEngineContext c;
    c.Deserialize(tags);
    EXPECT_EQ(c.effCount, ScriptEngineInterface::parseInt(text, 0)) << text;
    EXPECT_EQ(c.fontColor, ScriptEngineInterface::parseInt(text, 0)) << text;
  }
}

// A save's places, in either of its forms, are held as a script's are: an
// ordinary one comes back as written, one beyond any screen comes back
// where its stand is still off the screen and its edges fit in 32 bits.
TEST(Context, PlacesFromASaveAreHeldOffTheScreen) {
  VariableStore store;
  store.Insert("!stage_BGX", "-2147483648");
  store.Insert("!stage_BGY", "2147483647");
  const char* places[] = {"-400", "1200", "-2147483648", "2147483647"};
  for (int i = 0; i < 4; ++i) {
    store.Insert("!stage_StandFilename" + std::to_string(i + 6), "st.png");
    store.Insert("!stage_StandPos" + std::to_string(i + 6), places[i]);
  }
  std::map<std::string, std::string> tags{{"CT3", "-2147483648"}, {"CT4", "2147483647"}, {"CT5", "4"}};
  for (int i = 0; i < 4; ++i) {
    tags["CT6_" + std::to_string(i)] = "st.png";
    tags["CT7_" + std::to_string(i)] = places[i];
  }
  ScriptEngineContext fromStore, fromTags;
  fromStore.Load(&store);
  fromTags.Deserialize(tags);
  for (const ScriptEngineContext* c : {&fromStore, &fromTags}) {
    ASSERT_EQ(c->standPositions.size(), 4u);
    EXPECT_EQ(c->standPositions[0], -400);
    EXPECT_EQ(c->standPositions[1], 1200);
    EXPECT_LE(c->standPositions[2], -16384);
    EXPECT_GE(c->standPositions[3], 800 + 16384 / 2);
    EXPECT_LE(c->stageBGX, 0);
    EXPECT_GE(c->stageBGY, 16384 - 600);
    for (int64_t place : {int64_t{c->standPositions[2]}, int64_t{c->stageBGX}})
      EXPECT_GT(place - 2 * 16384, int64_t{INT32_MIN});
    for (int64_t place : {int64_t{c->standPositions[3]}, int64_t{c->stageBGY}})
      EXPECT_LT(place + 2 * 16384, int64_t{INT32_MAX});
  }
}

TEST(Context, TagLinesRoundTripAndHugeCountsAreCut) {
  ScriptEngineContext c;
  c.SetStage("fg", "bg", 1, 2, {"a", "", "c"}, {10, 20, 30});
  c.SetEffect("Snow", "", 3, 4);
  std::vector<std::string> lines;
  c.Serialize(lines);
  std::map<std::string, std::string> tags;
  for (const auto& l : lines) tags[l.substr(0, l.find('\t'))] = l.substr(l.find('\t') + 1);
  EXPECT_EQ(tags.at("CT5"), "3");
  ScriptEngineContext back;
  back.Deserialize(tags);
  EXPECT_EQ(back.standFilenames, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(back.standPositions, (std::vector<int>{10, 30}));
  EXPECT_EQ(back.effMethod, "Snow");
  tags["CT5"] = "2147483647";
  ScriptEngineContext cut;
  cut.Deserialize(tags);  // returns at once
  EXPECT_EQ(cut.standFilenames.size(), 2u);
  tags.erase("Ce3");
  ScriptEngineContext missing;
  missing.Deserialize(tags);
  EXPECT_EQ(missing.effCount, 0);
}

TEST(Context, ApplyOrderThroughTheEngine) {
  RecordingEngine e;
  ScriptEngineContext c;
  c.panelMode = 2;
  c.bgmFilename = "m.ogg";
  c.ApplyTo(&e);
  ASSERT_EQ(e.calls.size(), 11u);
  EXPECT_EQ(e.calls[0], "cmdif_SetPanel(2,-1,0)");
  EXPECT_EQ(e.calls[1], "ClearPanelText()");
  EXPECT_EQ(e.calls[2], "cmdif_SetMask(0,,0)");
  EXPECT_EQ(e.calls[3], "cmdif_SetHSV(0,0,0,0,0,0)");
  EXPECT_EQ(e.calls[6].rfind("cmdif_SetStage(", 0), 0u);
  EXPECT_EQ(e.calls[7], "cmdif_SetEffect(,,-1,-1)");
  EXPECT_EQ(e.calls[8], "cmdif_PlayBGM(m.ogg,1,1)");
  EXPECT_EQ(e.calls[9], "cmdif_PlaySE(,1,1,1)");
  EXPECT_EQ(e.calls[10], "cmdif_PlaySE2(,1,1,1)");
}

}  // namespace

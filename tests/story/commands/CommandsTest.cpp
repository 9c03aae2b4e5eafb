/*
 * Runs script commands from their text to their effect and compares the outcome with literal
 * expectations. Lines are parsed into a ScriptPool owned by a RecordingEngine, and executing a
 * command then shows as a recorded call, a moved pointer or a changed variable store. Run()
 * replaces the pool each time, so a command pointer taken from it is good only until the next
 * Run(). The stores and the debug log carry over between runs within a test. Tests that need the
 * pointer after a single command build their pool by hand instead.
 */
#include <gtest/gtest.h>

#include <climits>

#include "story/commands/CommandHSV.h"
#include "story/commands/CommandSet.h"
#include "story/commands/CommandStage.h"
#include "tests/story/StoryFixture.h"

namespace {

// Each test gets its own engine, which starts with empty stores and no pool.
class CommandsTest : public ScriptArchiveTest {
 protected:
  // Parses the script into the engine's pool and runs its commands in order
  // (no jumps), returning the engine calls.
  std::vector<std::string> Run(const std::string& text) {
    // Only the calls are reset; variables stay, so a later run can work on what an earlier one
    // stored.
    engine.calls.clear();
    // The new pool is on the engine before parsing starts, so errors found while loading meet a
    // current pool. The old pool and its commands go with this assignment.
    engine.pool = std::make_unique<ScriptPool>(&engine);
    engine.pool->ParseBuffer(text.data(), text.size());
    for (int i = 0; i < engine.pool->CommandCount(); ++i) {
      // Mimics the engine, whose pointer is already past the running command. A jump may change
      // it, but the loop goes by `i` and overwrites it on the next round.
      engine.pointer = i + 1;
      engine.pool->GetCommand(i)->Exec();
    }
    // Returned by value, so clearing engine.calls later leaves the caller's list intact.
    return engine.calls;
  }
  RecordingEngine engine;
};

// Every keyword that calls the engine: accepted lines pass their words, and a
// rejected line (reported at load time) runs with the start values.
TEST_F(CommandsTest, EveryCommandAcceptedAndRejectedLines) {
  // Too few words are not always an error: `.setTimer` quietly gives 0, while `.wait` gives 0 and
  // is reported. A rejected line keeps none of its words, so `.wscroll 400` runs as 800,10. For
  // flags "true" and "t" count as true, but "TRUE" and "1" do not. `.select` splits each choice at
  // its last colon, drops a choice without one and keeps at most four.
  const struct {
    // Every single space separates words: the two spaces in `.exec koikoi  yu` make the second
    // argument " yu", and the trailing space in `.end ` is enough to have that line reported.
    const char* line;
    // A `*` and a missing word can differ: `.playBGM a.ogg` passes 1,1 but `.playBGM a.ogg * *`
    // passes 2,2.
    const char* call;  // empty: no engine call
    bool reported;
  } cases[] = {
      {".wait 100", "cmdif_Wait(100)", false},
      {".wait", "cmdif_Wait(0)", true},
      {".wait -5", "cmdif_Wait(0)", false},
      {".setTimer 7", "cmdif_SetTimer(7)", false},
      {".setTimer", "cmdif_SetTimer(0)", false},
      {".waitTimer 300", "cmdif_WaitTimer(300)", false},
      {".waitTimer", "cmdif_WaitTimer(0)", false},
      {".end", "cmdif_End()", false},
      {".end ", "cmdif_End()", true},
      {".exec koikoi yu", "cmdif_Exec(koikoi,yu)", false},
      {".exec koikoi yu x", "cmdif_Exec(koikoi,yu x)", false},
      {".exec koikoi  yu", "cmdif_Exec(koikoi, yu)", false},
      {".exec", "cmdif_Exec(,)", true},
      {".playBGM a.ogg", "cmdif_PlayBGM(a.ogg,1,1)", false},
      {".playBGM a.ogg * *", "cmdif_PlayBGM(a.ogg,2,2)", false},
      {".playBGM a.ogg 0 0", "cmdif_PlayBGM(a.ogg,0,0)", false},
      {".playBGM", "cmdif_PlayBGM(,0,0)", true},
      {".playSE s.ogg true", "cmdif_PlaySE(s.ogg,1,2,2)", false},
      {".playSE s.ogg TRUE 3 4", "cmdif_PlaySE(s.ogg,0,3,4)", false},
      {".playSE s.ogg 1", "cmdif_PlaySE(s.ogg,0,2,2)", false},
      {".playSE2 s.ogg t", "cmdif_PlaySE2(s.ogg,1,2,2)", false},
      {".playSE", "cmdif_PlaySE(,0,0,0)", true},
      {".playVoice v.ogg", "cmdif_PlayVoice(v.ogg)", false},
      {".playVoice", "cmdif_PlayVoice()", true},
      {".message 3 v.ogg @Yu Hello", "cmdif_Message(3,v.ogg,@Yu,Hello,0)", false},
      {".message 3 * * Hello", "cmdif_Message(3,,,Hello,0)", false},
      {".message 3 * Hello", "cmdif_Message(-1,,,,0)", true},
      {".select A:la B:lb", "cmdif_Select(A|B,la|lb)", false},
      {".select a:b:c nolabel x:y", "cmdif_Select(a:b|x,c|y)", false},
      {".select A:1 B:2 C:3 D:4 E:5", "cmdif_Select(A|B|C|D,1|2|3|4)", false},
      {".select", "cmdif_Select(,)", false},
      {".panel 2", "cmdif_SetPanel(2,-1,0)", false},
      {".panel 1 *", "cmdif_SetPanel(1,0,0)", false},
      {".panel", "cmdif_SetPanel(0,-1,0)", true},
      {".effect", "cmdif_SetEffect(,,-1,-1)", false},
      {".effect WScroll c.png 800 20", "cmdif_SetEffect(WScroll,c.png,800,20)", false},
      {".vscroll 200 20", "cmdif_VScroll(200,20)", false},
      {".vscroll", "cmdif_VScroll(0,10)", false},
      {".hscroll * *", "cmdif_HScroll(0,10)", false},
      {".scroll 1 2", "cmdif_Scroll(1,2,10)", false},
      {".wscroll 400 5", "cmdif_WScroll(400,5)", false},
      {".wscroll 400", "cmdif_WScroll(800,10)", true},
      {".endScroll true", "cmdif_EndScroll(1)", false},
      {".endScroll 1", "cmdif_EndScroll(0)", false},
      {".endScroll", "cmdif_EndScroll(0)", true},
      {".shakeScreen H 8 50", "cmdif_ShakeScreen(H,8,50)", false},
      {".shakeScreen H 8", "cmdif_ShakeScreen(,0,0)", true},
      {".stage fg.png bg.png 10 20 a.png 100 b.png", "cmdif_SetStage(fg.png,bg.png,10,20,a.png|||||||||,100|0|0|0|0|0|0|0|0|0)", false},
      {".stage * *", "cmdif_SetStage(,,0,0,|||||||||,0|0|0|0|0|0|0|0|0|0)", true},
      {".transition 1 rule.png 20", "cmdif_SetMask(1,rule.png,20)", false},
      {".transition 1 rule.png", "cmdif_SetMask(0,,0)", true},
      {".overlay a.png b.png", "cmdif_SetOverlay(a.png,b.png)", false},
      {".overlay a.png", "cmdif_SetOverlay(,)", true},
      {".screen a.png *", "cmdif_SetScreen(a.png,)", false},
      {".screen", "cmdif_SetScreen(,)", true},
      {".HSVfilter 1 2 3 4 5 6", "cmdif_SetHSV(1,2,3,4,5,6)", false},
      {".HSVfilter 1 2 3", "cmdif_SetHSV(0,0,0,0,0,0)", true},
      {".movie 5 op.mpg * * *", "cmdif_PlayMovie(op.mpg,800,600,1)", false},
      {".movie 5 op.mpg 320 240 false", "cmdif_PlayMovie(op.mpg,320,240,0)", false},
      {".movie 5 op.mpg", "cmdif_PlayMovie(,800,600,1)", true},
  };
  engine.pool = std::make_unique<ScriptPool>(&engine);  // a current pool: errors are logged only
  for (const auto& c : cases) {
    // Without this, an error from an earlier line would count as reported for this one.
    log.Clear();
    const std::vector<std::string> calls = Run(c.line);
    // Must stop the test on a mismatch, since calls[0] is read next.
    ASSERT_EQ(calls.size(), 1u) << c.line;
    EXPECT_EQ(calls[0], c.call) << c.line;
    EXPECT_EQ(Logged(": ERROR : "), c.reported) << c.line;
  }
}

// A place the stage is given is any whole number a script writes; the
// stage keeps those that can show something (a stand of the widest picture,
// 16384 pixels, reaches that far past either edge of the 800-pixel screen)
// and holds the rest where the stand is still wholly off the screen and its
// edges can be worked out.
TEST_F(CommandsTest, StagePlacesBeyondAnyScreenAreHeldOffIt) {
  // The first line holds places that must pass unchanged, out to 17184 = 800 + 16384 on either
  // side. The second uses the ends of the 32-bit range and numbers beyond it, which must be held
  // rather than wrap round to the other side.
  const auto calls = Run(
      ".stage * * -400 1200 a -16384 b 16384 c 17184 d -17184\n"
      ".stage * * -2147483648 2147483647 a -2147483648 b 2147483647 c 99999999999 d -99999999999\n");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "cmdif_SetStage(,,-400,1200,a|b|c|d||||||,-16384|16384|17184|-17184|0|0|0|0|0|0)");
  // The cast is valid because command 1 is a `.stage` line.
  const auto* far = static_cast<const CommandStage*>(engine.pool->GetCommand(1));
  // Stands a and d come before the screen, b and c past it.
  for (auto [before, past] : {std::pair{0, 1}, std::pair{3, 2}}) {
    // Widened to 64 bits so that the sums in the checks below cannot overflow themselves.
    const int64_t left = far->GetStandPos(before), right = far->GetStandPos(past);
    EXPECT_LE(left, -16384) << before;  // centred or by its left edge, it ends left of the screen
    // A centred picture of 16384 pixels begins 8192 left of its place, so 800 + 8192 = 8992 is the
    // first place where it starts past the screen.
    EXPECT_GE(right, 800 + 16384 / 2) << past;  // either way, it begins past the right edge
    // Two picture widths of room must remain before the 32-bit limit, so that edges worked out
    // from the place do not overflow.
    EXPECT_GT(left - 2 * 16384, int64_t{INT32_MIN}) << before;
    EXPECT_LT(right + 2 * 16384, int64_t{INT32_MAX}) << past;
  }
  // The background's window: the stage keeps it between 0 and the far edge
  // of a picture at most 16384 pixels wide.
  EXPECT_LE(far->GetBGX(), 0);
  // 16384 - 600 = 15784 is the last offset at which a 600-pixel window still fits in the largest
  // picture.
  EXPECT_GE(far->GetBGY(), 16384 - 600);
  EXPECT_LT(int64_t{far->GetBGY()} + 2 * 16384, int64_t{INT32_MAX});
  EXPECT_GT(int64_t{far->GetBGX()} - 2 * 16384, int64_t{INT32_MIN});
}

TEST_F(CommandsTest, StagePairsAreCappedAtTen) {
  std::string line = ".stage * * 0 0";
  // Eleven pairs, s0 0 to s10 10; the last must be dropped without disturbing the first ten.
  for (int i = 0; i < 11; ++i) line += " s" + std::to_string(i) + " " + std::to_string(i);
  const auto calls = Run(line + "\n.stage a b 0 0\n");
  EXPECT_EQ(calls[0], "cmdif_SetStage(,,0,0,s0|s1|s2|s3|s4|s5|s6|s7|s8|s9,0|1|2|3|4|5|6|7|8|9)");
  Command* stage = engine.pool->GetCommand(0);
  // The first stage refers to the next one by its index in the pool, here 1; -1 means there is
  // none.
  ASSERT_EQ(stage->GetPreloadIndex(), 1);
  engine.calls.clear();
  // Preloading hands over the picture names only, without positions, and draws on a different
  // engine call than Exec().
  engine.pool->GetCommand(1)->Preload();
  EXPECT_EQ(engine.calls[0], "cmdif_StageHook(a,b,|||||||||)");
  // The index has meaning only inside the pool, so a copy does not carry it.
  EXPECT_EQ(stage->Duplicate()->GetPreloadIndex(), -1);
  EXPECT_EQ(engine.pool->GetCommand(1)->GetNumber(), -1);
  // The stands by index: outside 0..9 the empty name and position 0.
  const auto* parsed = static_cast<const CommandStage*>(stage);
  EXPECT_EQ(parsed->GetStandFilename(9), "s9");
  EXPECT_EQ(parsed->GetStandPos(9), 9);
  // The nearest index on each side of the valid range, -1 and 10.
  for (int outside : {-1, CommandStage::kStands}) {
    EXPECT_EQ(parsed->GetStandFilename(outside), "") << outside;
    EXPECT_EQ(parsed->GetStandPos(outside), 0) << outside;
  }
  const auto* next = static_cast<const CommandStage*>(engine.pool->GetCommand(1));
  EXPECT_EQ(next->GetFGFilename(), "a");
  EXPECT_EQ(next->GetBGFilename(), "b");
  EXPECT_EQ(next->GetBGX(), 0);
}

// The colour filter's six numbers each read back under its own name, and a
// line of the wrong length leaves all six at 0.
TEST_F(CommandsTest, TheColourFilterKeepsEachValueUnderItsName) {
  // Six different values, some negative, so that two swapped getters or a lost sign would show.
  Run(".HSVfilter 1 -2 3 40 50 -60\n.HSVfilter 7 8\n");
  const auto* hsv = static_cast<const CommandHSV*>(engine.pool->GetCommand(0));
  EXPECT_EQ(hsv->GetBgH(), 1);
  EXPECT_EQ(hsv->GetBgS(), -2);
  EXPECT_EQ(hsv->GetBgV(), 3);
  EXPECT_EQ(hsv->GetStH(), 40);
  EXPECT_EQ(hsv->GetStS(), 50);
  EXPECT_EQ(hsv->GetStV(), -60);
  const auto* rejected = static_cast<const CommandHSV*>(engine.pool->GetCommand(1));
  // The OR of the six is 0 only when each of them is 0.
  EXPECT_EQ(rejected->GetBgH() | rejected->GetBgS() | rejected->GetBgV() | rejected->GetStH() |
                rejected->GetStS() | rejected->GetStV(),
            0);
  // Built without a script line: values given through SetValues() must reach the engine in the
  // same order as parsed ones.
  CommandHSV set(&engine);
  set.SetValues(6, 5, 4, 3, 2, 1);
  engine.calls.clear();
  set.Exec();
  EXPECT_EQ(engine.calls[0], "cmdif_SetHSV(6,5,4,3,2,1)");
}

// Parsed commands live in their pool's storage; a copy must not.
TEST_F(CommandsTest, AStageCopyOutlivesItsPool) {
  Run(".stage fg.png bg.png 1 2 a.png 3\n");
  std::unique_ptr<Command> copy = engine.pool->GetCommand(0)->Duplicate();
  // Frees the originals and their storage; a copy that still pointed there would read freed memory
  // in Exec() below.
  engine.pool.reset();
  engine.calls.clear();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->Exec());
  EXPECT_EQ(engine.calls[0], "cmdif_SetStage(fg.png,bg.png,1,2,a.png|||||||||,3|0|0|0|0|0|0|0|0|0)");
}

// Both sides are compared as numbers, and whatever is not a number counts as 0. So "abc" equals
// "xyz", a missing variable equals 0, and `2 < notanumber` is 2 < 0, which is false. The unknown
// operator "=" does not jump, even for 3 and 3.
TEST_F(CommandsTest, IfComparisonTable) {
  // The same name with different values in both stores: `s == 4` holds only if the local one is
  // read first.
  engine.local.Insert("s", "4");
  engine.global.Insert("s", "9");
  engine.local.Insert("t1", "abc");
  engine.local.Insert("t2", "xyz");
  engine.local.Insert("t3", "abc");
  const struct {
    const char* left;
    const char* op;
    const char* right;
    bool jumps;
  } cases[] = {
      {"missing", "==", "0", true}, {"missing", "!=", "0", false}, {"t1", "==", "t2", true},
      {"t1", "!=", "t2", false},    {"t1", "==", "t3", true},      {"s", "==", "4", true},
      {"-1", "<", "0", true},       {"-a", "==", "0", true},       {"3", "=", "3", false},
      {"5", ">", "4", true},        {"4", ">=", "4", true},        {"4", "<=", "3", false},
      {"2", "<", "notanumber", false},
  };
  for (const auto& c : cases) {
    // Command 0 is the `.if`, 1 the `.debug` and 2 the label, so a taken jump leaves the pointer
    // at 2 and a refused one at 1.
    const std::string text =
        std::string(".if ") + c.left + " " + c.op + " " + c.right + " L\n.debug x\n.label L\n";
    engine.pool = std::make_unique<ScriptPool>(&engine);
    engine.pool->ParseBuffer(text.data(), text.size());
    // Run() would execute the following commands too and overwrite the pointer, so only command 0
    // is run here, from the state the engine would have.
    engine.pointer = 1;
    engine.pool->GetCommand(0)->Exec();
    EXPECT_EQ(engine.pointer == 2, c.jumps) << c.left << " " << c.op << " " << c.right;
  }
}

// Covers inputs for which plain C++ int arithmetic is undefined. Sums and differences wrap, as in
// INT_MAX + 1 = INT_MIN; dividing by 0 returns the left side, also for the remainder; INT_MIN / -1
// stays INT_MIN with remainder 0. Quotients round toward zero, so -7 / 2 is -3 with remainder -1.
// An unknown operator such as "++" returns the left side.
TEST(SetArithmetic, DefinedForEveryInput) {
  const struct {
    int a;
    const char* op;
    int b, want;
  } cases[] = {{7, "-", 10, -3},          {-7, "/", 2, -3},          {-7, "%", 2, -1},       {6, "|", 9, 15},
               {6, "&", 3, 2},            {INT_MAX, "+", 1, INT_MIN}, {INT_MIN, "-", 1, INT_MAX},
               {5, "/", 0, 5},            {5, "%", 0, 5},            {INT_MIN, "/", -1, INT_MIN},
               {INT_MIN, "%", -1, 0},     {3, "++", 4, 3}};
  for (const auto& c : cases) EXPECT_EQ(CommandSet::Evaluate(c.a, c.op, c.b), c.want) << c.a << c.op << c.b;
}

// A single value is stored as text without being evaluated: "05" keeps its zero and `y` stores the
// letter. Only the form with an operator looks up variables and calculates.
TEST_F(CommandsTest, SetFormsAndStoreOrder) {
  engine.local.Insert("y", "4");
  engine.global.Insert("y", "9");
  engine.local.Insert("w", "abc");
  Run(".set a = 05\n.set b = y\n.set c = *\n.set d = y + 1\n.setGlobal e = y + 1\n.set f = 12abc + 1\n"
      ".set g = w + 5\n.set h = nobody + 5\n.set i = 2147483647 + 1\n.set j = 9 / 0\n.set k = 1 2\n");
  // The "(none)" mark tells a variable that was never stored from one that holds an empty string.
  auto get = [](VariableStore& s, const char* n) {
    std::string v;
    return s.Get(n, v) == 0 ? v : std::string("(none)");
  };
  EXPECT_EQ(get(engine.local, "a"), "05");
  EXPECT_EQ(get(engine.local, "b"), "y");
  EXPECT_EQ(get(engine.local, "c"), "(none)");
  EXPECT_EQ(get(engine.local, "d"), "5");
  // `.setGlobal` chooses only where the result goes; y is still read from the local store first,
  // giving 4 + 1 = 5 and not 9 + 1 = 10.
  EXPECT_EQ(get(engine.global, "e"), "5");
  // "12abc" counts as a literal by its first digit and its leading digits give 12, hence 13.
  EXPECT_EQ(get(engine.local, "f"), "13");
  EXPECT_EQ(get(engine.local, "g"), "5");
  EXPECT_EQ(get(engine.local, "h"), "5");
  EXPECT_EQ(get(engine.local, "i"), "-2147483648");
  EXPECT_EQ(get(engine.local, "j"), "9");
  // Two values without an operator make no valid form, so nothing is stored.
  EXPECT_EQ(get(engine.local, "k"), "(none)");
  // Comes from `.set g = w + 5`, where the text "abc" is read as a number and yields 0.
  EXPECT_TRUE(Logged("ScriptEngine::parseInt( abc ) : "));
  // y is in both stores at this point, and after the two lines neither may have it.
  Run(".deleteVar y\n.deleteVar y\n");
  EXPECT_FALSE(engine.local.Exists("y"));
  EXPECT_FALSE(engine.global.Exists("y"));
}

TEST_F(CommandsTest, ChainSavesTheGlobalStoreBeforeNext) {
  // Gives the store a file, so that what the command saves can be read back below.
  engine.global.SetFile(dir.Path(), "system.dat");
  engine.global.Insert("seen", "1");
  Run(".chain b.sc#start\n");
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"cmdif_Chain()"}));
  // NEXT was not yet set when the engine was called, yet it is in the store once the command has
  // finished.
  EXPECT_FALSE(engine.chainSawNext);
  std::string next;
  engine.global.Get("NEXT", next);
  EXPECT_EQ(next, "b.sc#start");
  // A second store loaded from the file shows what was really saved, independent of the one in
  // memory.
  VariableStore onDisk(dir.Path(), "system.dat");
  onDisk.Load();
  EXPECT_TRUE(onDisk.Exists("seen"));
  // NEXT stays in memory only; the saved file must not carry it.
  EXPECT_FALSE(onDisk.Exists("NEXT"));
}

TEST_F(CommandsTest, PragmaMonologueSkipAndClear) {
  // Commands 0 to 5: the monologue opens at 0 and ends at 3, and the one opened at 4 has no end.
  const std::string text =
      ".pragma monologue\n.debug a\n.debug b\n.pragma monologue_end\n.pragma monologue\n.debug c\n";
  engine.pool = std::make_unique<ScriptPool>(&engine);
  engine.pool->ParseBuffer(text.data(), text.size());
  engine.pointer = 1;
  engine.pool->GetCommand(0)->Exec();
  EXPECT_EQ(engine.pointer, 3);  // the monologue_end line runs next
  engine.pointer = 5;
  engine.pool->GetCommand(4)->Exec();
  EXPECT_EQ(engine.pointer, 5);  // no end: nothing skipped
  engine.global.Insert("g", "1");
  engine.local.Insert("l", "1");
  // Three skip lines but two calls: the word is case-sensitive, so `Skip_enable` does nothing.
  const auto calls = Run(".pragma skip_disable\n.pragma Skip_enable\n.pragma skip_enable\n"
                         ".pragma clear_global_variables\n.pragma clear_local_variables\n");
  EXPECT_EQ(calls, (std::vector<std::string>{"SetSkipEnabled(0)", "SetSkipEnabled(1)"}));
  EXPECT_TRUE(engine.global.Entries().empty());
  EXPECT_TRUE(engine.local.Entries().empty());
  EXPECT_TRUE(engine.global.IsChanged());  // the clearing reaches "system.dat"
}

TEST_F(CommandsTest, ReportErrorShowsABoxOnlyWithoutAPool) {
  // No current pool on the engine: the text goes to a box (none on this test
  // platform) and always to the debug output.
  ScriptPool pool(&engine);
  // This pool is never put on the engine, so GetPool() returns null while the incomplete line is
  // reported. The rejected command still takes its place in the pool, as the next lines use it.
  pool.ParseLine(".goto");
  EXPECT_TRUE(Logged("CommandGoto::SetParameters( param ) : ERROR : "));
  // Create() gives a new command of the same type and owner, with no preload link.
  std::unique_ptr<Command> made = pool.GetCommand(0)->Create();
  EXPECT_EQ(made->GetTypeId(), pool.GetCommand(0)->GetTypeId());
  EXPECT_EQ(made->GetOwner(), &engine);
  EXPECT_EQ(made->GetPreloadIndex(), -1);
  // Not every command can be copied: `.goto` gives null where `.stage` gives a full copy, so
  // callers have to check.
  EXPECT_EQ(made->Duplicate(), nullptr);
}

}  // namespace

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/PopupMenu.h"
#include "platform/headless/HeadlessPlatform.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/StringTable.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/frame/PopupMenuLayout.h"
#include "runtime/image/CImage.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/scene/StartScriptName.h"
#include "story/engine/SceneGame.h"
#include "story/engine/ScriptEngine.h"
#include "story/engine/StoryHooks.h"
#include "story/script/ScriptPool.h"
#include "story/stage/ViewedCGList.h"
#include "tests/story/StoryFixture.h"
#include "tests/support/RecordingScene.h"

namespace {

// The engine with its inner state in reach of the tests.

class EngineTest : public ScriptArchiveTest {
 protected:
  void SetUp() override {
    ScriptArchiveTest::SetUp();
    SetClock(waitCounter, 0);
    SetClock(scriptTimer, 0);
  }
  // One pass, then one tick of the manual clock. The trace gets
  // "script:position" of the command the pass ran, or "-".
  bool Pass(ScriptEngine& e) {
    const int before = e.CommandsSinceSave();
    const std::string where = e.GetPool()->GetScriptName() + ":" + std::to_string(e.GetPointer());
    const bool goOn = e.Exec(-1);
    trace.push_back(e.CommandsSinceSave() > before ? where : "-");
    timer.Advance(10);
    return goOn;
  }
  std::string Get(VariableStore& s, const char* name) {
    std::string v;
    return s.Get(name, v) == 0 ? v : "(none)";
  }

  CMultimediaTimer timer{10, false};
  VariableStore global, local;
  std::vector<std::string> trace;
};

TEST_F(EngineTest, HeadlessStoryOneCommandPerPass) {
  Scripts({{"test.sc",
            ".set a = 5\n.set b = a + 2\n.setGlobal seen = 1\n.if b == 7 L_ok\n.set bad = 1\n.label L_ok\n"
            "#include inc.sc\n.goto inc_target\n.label back\n.deleteVar seen\n.wait 3\n.setTimer 0\n"
            ".waitTimer 2\n.chain b.sc#start\n"},
           {"inc.sc", ".goto inc_end\n.label inc_target\n.set fromInc = 1\n.goto back\n.label inc_end\n"},
           {"b.sc", ".set skipped = 1\n.label start\n.set chained = 1\n.end\n"}});
  ScriptEngine e(&global, &local, nullptr, nullptr, false);
  ASSERT_TRUE(e.LoadScript("test.sc"));
  int passes = 0;
  while (Pass(e) && ++passes < 100) {
  }
  const std::vector<std::string> want = {
      "test.sc:0", "test.sc:1", "test.sc:2", "test.sc:3", "test.sc:5", "test.sc:6", "test.sc:7",  "test.sc:11",
      "test.sc:12", "test.sc:8", "test.sc:9", "test.sc:10", "test.sc:13", "test.sc:14",
      "test.sc:15",  // .wait 3
      "-", "-", "test.sc:16",  // the wait ends and .setTimer runs in the same pass
      "test.sc:17",  // .waitTimer 2
      "test.sc:18",  // the timer reaches 2 and .chain runs in the same pass
      "b.sc:1", "b.sc:2", "b.sc:3"};
  EXPECT_EQ(trace, want);
  EXPECT_EQ(Get(local, "a"), "5");
  EXPECT_EQ(Get(local, "b"), "7");
  EXPECT_EQ(Get(local, "bad"), "(none)");
  EXPECT_EQ(Get(local, "fromInc"), "1");
  EXPECT_EQ(Get(local, "skipped"), "(none)");
  EXPECT_EQ(Get(local, "chained"), "1");
  EXPECT_EQ(Get(global, "seen"), "(none)");
  EXPECT_EQ(Get(global, "NEXT"), "(none)");
  EXPECT_EQ(e.GetContext()->scriptFilename, "b.sc");
  EXPECT_TRUE(Logged("<WAIT_CMPL>"));
}

TEST_F(EngineTest, ChainWithoutLabelAndWithAMissingScript) {
  Scripts({{"test.sc", ".setGlobal NEXT = b.sc#nolabel\n.end\n"}, {"b.sc", ".set first = 1\n.chain gone.sc\n"}});
  ScriptEngine e(&global, &local, nullptr, nullptr, false);
  ASSERT_TRUE(e.LoadScript("test.sc"));
  int passes = 0;
  while (Pass(e) && ++passes < 20) {
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"test.sc:0", "test.sc:1", "b.sc:0", "b.sc:1"}));
  EXPECT_EQ(Get(local, "first"), "1");
  EXPECT_EQ(Get(global, "NEXT"), "(none)");  // removed although gone.sc failed
  EXPECT_TRUE(Logged("NEXT gone.sc : load failed"));
}

TEST_F(EngineTest, ReadMarkOfTheOldScriptStaysInTheOldScript) {
  Scripts({{"a.sc", ".message 5 * * 一\n.chain b.sc\n"}, {"b.sc", ".end\n"}});
  {
    ScriptEngine e(&global, &local, nullptr, nullptr, false);
    ASSERT_TRUE(e.LoadScript("a.sc"));
    // Message 5 is on show when the script chains.
    for (int passes = 0; passes < 100 && Pass(e); ++passes)
      if (e.GetState() == SEST_WAITCLICK) e.OnKeyDown(VK_RETURN, 0);
    EXPECT_EQ(e.GetMessageNumber(), -1);
  }
  ScriptPool a(nullptr), b(nullptr);
  a.SetReadMarksPath(dir.File("save/a.tbr"));
  b.SetReadMarksPath(dir.File("save/b.tbr"));
  a.LoadReadMarks();
  b.LoadReadMarks();
  EXPECT_TRUE(a.IsRead(5));
  EXPECT_FALSE(b.IsRead(5));
}

// A ".message" line with a wrong number of words runs as message -1: it
// shows an empty message and leaves every read mark as it was.
TEST_F(EngineTest, AMessageWithRejectedWordsIsNumberMinusOneAndMarksNothing) {
  Scripts({{"test.sc", ".message 3 * Hello\n.message 4 * * Hi\n.end\n"}});
  ScriptEngine e(&global, &local, nullptr, nullptr, false);
  ASSERT_TRUE(e.LoadScript("test.sc"));
  EXPECT_EQ(e.GetPool()->GetCommand(0)->GetNumber(), -1);
  std::vector<int> shown;
  for (int passes = 0; passes < 400 && Pass(e); ++passes) {
    if (e.GetState() != SEST_WAITCLICK) continue;
    shown.push_back(e.GetMessageNumber());
    e.OnKeyDown(VK_RETURN, 0);
  }
  EXPECT_EQ(shown, (std::vector<int>{-1, 4}));
  for (int n = 0; n <= 3; ++n) EXPECT_FALSE(e.GetPool()->IsRead(n)) << n;
  EXPECT_TRUE(e.GetPool()->IsRead(4));
}

TEST_F(EngineTest, ReadMarksAndGlobalsSurviveARestart) {
  global.SetFile(dir.Path() + "save", "system.dat");
  // Message 0 is marked when message 3 replaces it, message 3 at the end.
  Scripts({{"test.sc", ".message 0 * * 零\n.message 3 * * 一\n.setGlobal clear_A01 = 1\n.end\n"}});
  {
    ScriptEngine e(&global, &local, nullptr, nullptr, false);
    ASSERT_TRUE(e.LoadScript("test.sc"));
    for (int passes = 0; passes < 100 && Pass(e); ++passes)
      if (e.GetState() == SEST_WAITCLICK) e.OnKeyDown(VK_RETURN, 0);
  }  // the engine saves the global store, the pool its marks
  VariableStore restarted(dir.Path() + "save", "system.dat");
  restarted.Load();
  EXPECT_TRUE(restarted.Exists("clear_A01"));
  ScriptEngine again(&restarted, &local, nullptr, nullptr, false);
  ASSERT_TRUE(again.LoadScript("test.sc"));
  EXPECT_TRUE(again.GetPool()->IsRead(3));
  EXPECT_TRUE(again.GetPool()->IsRead(0));
}

TEST_F(EngineTest, AChoiceIsTakenOnceEvenWhenItsLabelIsMissing) {
  Scripts({{"test.sc", ".debug a\n.label L\n.debug b\n"}});
  ScriptEngine e(&global, &local, nullptr, nullptr, false);
  ASSERT_TRUE(e.LoadScript("test.sc"));
  // A choice whose label the script does not have.
  e.cmdif_Select({"一"}, {"missing"});
  e.HandlerMouseClicked("SELECT0");
  EXPECT_TRUE(e.Exec(-1));
  EXPECT_TRUE(Logged("ScriptEngine::SEST_SELECT : ERROR : "));
  EXPECT_EQ(e.Choices().Chosen(), -1);
  EXPECT_EQ(e.GetState(), SEST_RUN);
  // The next choice waits for its click instead of taking the old one.
  e.cmdif_Select({"二"}, {"L"});
  EXPECT_TRUE(e.Exec(-1));
  EXPECT_EQ(e.GetState(), SEST_SELECT);
  e.HandlerMouseClicked("SELECT0");
  EXPECT_TRUE(e.Exec(-1));
  EXPECT_EQ(e.GetPointer(), 1);
}

TEST_F(EngineTest, IllegalStatesAreLoggedEveryPass) {
  Scripts({{"test.sc", ".end\n"}});
  ScriptEngine e(&global, &local, nullptr, nullptr, false);
  ASSERT_TRUE(e.LoadScript("test.sc"));
  e.SetState(13);
  EXPECT_TRUE(e.Exec(-1));
  EXPECT_TRUE(e.Exec(-1));
  EXPECT_EQ(CountLogged("ScriptEngine::Exec() : illegal state code(13)"), 2);
  EXPECT_EQ(e.GetState(), 13);
}

// The story scene against the driver, with recording menus and card game.
// What a stage sees of its engine: the "Wind" flag fixed when the engine
// starts, and views of the engine's own voice level and speaker key.
TEST_F(EngineTest, StagesQueryTheEngineThroughItsSecondBase) {
  global.Insert("Wind", "1");
  ScriptEngine windy(&global, &local, nullptr, nullptr, false);
  global.Remove("Wind");
  ScriptEngine calm(&global, &local, nullptr, nullptr, false);
  global.Insert("Wind", "1");  // too late for calm
  ScriptEngineQuery* q = &windy;
  ScriptEngineQuery* r = &calm;
  EXPECT_TRUE(q->GetFlag());
  EXPECT_FALSE(r->GetFlag());
  ASSERT_NE(q->GetVoiceLevel(), nullptr);
  EXPECT_EQ(q->GetVoiceLevel(), q->GetVoiceLevel());
  EXPECT_NE(q->GetVoiceLevel(), r->GetVoiceLevel());
  EXPECT_EQ(q->GetVoiceLevel()->level.load(), 0);
  ASSERT_NE(q->GetSpeakerKey(), nullptr);
  EXPECT_TRUE(q->GetSpeakerKey()->empty());
}

class SceneGameTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    systemVariables = &global;
    storyVariables = &local;
    self = this;
    makeStoryMenuScene = [] { return static_cast<Scene*>(new RecordingScene("story", self->log)); };
    makeExtraMenuScene = [] { return static_cast<Scene*>(new RecordingScene("extra", self->log)); };
    makeMainMenuScene = [] { return static_cast<Scene*>(new RecordingScene("title", self->log)); };
    makeKoikoiScene = [](const std::string& opponentCode) {
      self->opponentCode = opponentCode;
      return static_cast<Scene*>(new RecordingScene("koikoi", self->log));
    };
  }
  void TearDown() override {
    effectLayer = nullptr;  // a test's own layer, gone before the scenes
    ResetSceneDriver();
    startScriptName = nullptr;
    platform::Uninstall();
    makeStoryMenuScene = makeExtraMenuScene = makeMainMenuScene = nullptr;
    makeKoikoiScene = nullptr;
    systemVariables = storyVariables = nullptr;
    EngineTest::TearDown();
  }
  static SceneGameTest* self;
  CallLog log;
  std::string opponentCode = "(none)";
  std::string startName;  // startScriptName points here while a test sets it
};
SceneGameTest* SceneGameTest::self = nullptr;

TEST_F(SceneGameTest, EndOfStoryRouting) {
  Scripts({{"test.sc", ".end\n"}});
  const struct {
    const char* variable;
    const char* menu;
  } cases[] = {{"exitFromTG", "extra.Init"}, {"exitFromKoikoi", "title.Init"}, {nullptr, "story.Init"}};
  for (const auto& c : cases) {
    log.clear();
    nextScene = new SceneGame();
    ASSERT_TRUE(SceneProc());  // Init: the engine loads "test.sc"
    if (c.variable) local.Insert(c.variable, "1");
    SceneProc();  // the story ends; the menu follows
    SceneProc();
    EXPECT_NE(std::find(log.begin(), log.end(), c.menu), log.end()) << (c.variable ? c.variable : "none");
    if (c.variable) {
      EXPECT_FALSE(local.Exists(c.variable));
    }
    ResetSceneDriver();
  }
}

// A story left before its end (to a menu) leaves the "NEXT" it set in the
// global store; the next story started from a menu must not chain to it.
TEST_F(SceneGameTest, AStoryFromAMenuNeverInheritsAStaleNext) {
  Scripts({{"test.sc", ".setGlobal NEXT = b.sc\n.wait 100000\n"}});
  nextScene = new SceneGame();
  for (int i = 0; i < 5; ++i) SceneProc();
  ASSERT_TRUE(global.Exists("NEXT"));
  ResetSceneDriver();  // the player leaves the story for a menu

  Scripts({{"test.sc", ".end\n"}, {"b.sc", ".setGlobal chained = 1\n.end\n"}});
  log.clear();
  nextScene = new SceneGame();
  for (int i = 0; i < 5; ++i) SceneProc();
  EXPECT_FALSE(global.Exists("chained"));
  EXPECT_FALSE(global.Exists("NEXT"));
  EXPECT_NE(std::find(log.begin(), log.end(), "story.Init"), log.end());
}

// What the display-loss path asks of a running story: its read marks and
// the pictures seen go to their files while the story runs on.
TEST_F(SceneGameTest, SavingProgressWritesTheReadMarksAndThePicturesSeen) {
  Scripts({{"test.sc", ".message 7 * * a\n.message 8 * * b\n.end\n"}});
  ViewedCGList viewed;
  viewed.SetFileName(dir.File("save/cgv.dat"));
  viewedCGList = &viewed;
  {
    SceneGame game;
    ASSERT_TRUE(game.Init());
    ScriptEngine* e = game.GetEngine();
    for (int i = 0; i < 400 && e->GetMessageNumber() != 8; ++i) {
      game.Exec();
      e->OnKeyDown(VK_RETURN, 0);
      timer.Advance(10);
    }
    ASSERT_EQ(e->GetMessageNumber(), 8);
    ASSERT_TRUE(e->GetPool()->IsRead(7));
    viewed.Add("ev01_002");
    game.SaveProgress();
    EXPECT_FALSE(e->GetPool()->ReadMarksDirty());
    ScriptPool marks(nullptr);
    marks.SetReadMarksPath(dir.File("save/test.tbr"));
    EXPECT_TRUE(marks.LoadReadMarks());
    EXPECT_TRUE(marks.IsRead(7));
    ViewedCGList seen;
    seen.SetFileName(dir.File("save/cgv.dat"));
    EXPECT_TRUE(seen.Load());
    EXPECT_TRUE(seen.IsViewed("ev01_002"));
  }
  viewedCGList = nullptr;
}

// A start script that cannot be loaded (missing, or refused for its size)
// is tried once and told once, in the box the other loads give; the story
// goes back to the menu that named it, not to a black screen that tries again.
TEST_F(SceneGameTest, AStartScriptThatCannotLoadIsToldOnceAndItsMenuFollows) {
  std::map<std::string, std::string> scripts{{"other.sc", ".end\n"}};
  for (int i = 0; i < 40; ++i) {
    const std::string next = "#include c" + std::to_string(i + 1) + ".sc\n";
    scripts["c" + std::to_string(i) + ".sc"] = next + next;
  }
  Scripts(scripts);
  platform::HeadlessPlatform& p = platform::InstallHeadless(dir.Path());
  const struct {
    const char* script;
    StoryOrigin origin;
    const char* menu;
  } cases[] = {{"gone.sc", StoryOrigin::kScenarioMenu, "story.Init"},
               {"c0.sc", StoryOrigin::kExtraMenu, "extra.Init"},
               {"gone.sc", StoryOrigin::kTitleMenu, "title.Init"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    log.clear();
    p.TestDialogs().shown.clear();
    ScriptArchiveTest::log.Clear();
    startScriptName = &startName;
    SetStartScriptName(c.script, c.origin);
    auto* game = new SceneGame();
    nextScene = game;
    SceneProc();  // Init: one try
    EXPECT_EQ(currentScene, game);
    for (int i = 0; i < 5; ++i) SceneProc();
    EXPECT_EQ(CountLogged(std::string("SceneGame::Init() : ") + c.script + " : load failed."), 1);
    ASSERT_EQ(p.TestDialogs().shown.size(), 1u);
    EXPECT_EQ(p.TestDialogs().shown[0].text, LoadStringResource(IDS_LOAD_FAILED));
    EXPECT_EQ(p.TestDialogs().shown[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_NE(currentScene, game);
    EXPECT_NE(std::find(log.begin(), log.end(), c.menu), log.end());
    ResetSceneDriver();
  }
}

// The load screen's way in: the start script did not load, but the chosen
// save names a script of its own, and the story runs from it.
TEST_F(SceneGameTest, ASaveLoadsIntoASceneWhoseStartScriptDidNotLoad) {
  Scripts({{"a.sc", ".message 1 * * one\n.message 2 * * two\n.end\n"}});
  startName = "a.sc";
  startScriptName = &startName;
  const std::string save = dir.File("save/one.sav");
  {
    SceneGame first;
    ASSERT_TRUE(first.Init());
    for (int i = 0; i < 50 && first.GetEngine()->GetMessageNumber() != 1; ++i) first.Exec();
    ASSERT_TRUE(first.GetEngine()->SaveGame(save, SceneGame::kSaveIdentifier, "", -1));
  }
  startName = "gone.sc";
  SceneGame game;
  ASSERT_TRUE(game.Init());
  ASSERT_TRUE(game.LoadGame(save));
  EXPECT_TRUE(game.Exec());
  EXPECT_EQ(game.GetEngine()->GetPool()->GetScriptName(), "a.sc");
}

TEST_F(SceneGameTest, ExecKoikoiParksTheStoryAndResumesIt) {
  Scripts({{"test.sc", ".exec koikoi md\n.if winner == 0 won\n.end\n.label won\n.set after = 1\n.end\n"}});
  Layer effect;
  effect.visible = true;
  effectLayer = &effect;
  auto* game = new SceneGame();
  nextScene = game;
  SceneProc();  // Init
  ASSERT_EQ(currentScene, game);
  SceneProc();  // .exec: the story parks itself and the card game starts
  EXPECT_EQ(returnScene, game);
  EXPECT_FALSE(effect.visible) << "the story's layers go while the match covers it";
  // The code goes to the card game as the script wrote it.
  EXPECT_EQ(opponentCode, "md");
  EXPECT_EQ(log.back(), "koikoi.Init");
  SceneProc();
  // The match ends: the card game gives the story back with its result.
  local.Insert("winner", "0");
  suspendedScene = returnScene;
  returnScene = nullptr;
  SceneProc();
  EXPECT_EQ(currentScene, game);
  EXPECT_TRUE(effect.visible);
  effectLayer = nullptr;
  for (int i = 0; i < 3; ++i) SceneProc();  // .if, .label, .set
  EXPECT_EQ(Get(local, "after"), "1");
  SceneProc();  // .end: the story scene goes, and its variables with it
  EXPECT_FALSE(local.Exists("after"));
  EXPECT_EQ(SceneGame::GameMenuCode("hideMessage"), GameCommand::kHidePanel);
  EXPECT_EQ(SceneGame::GameMenuCode("auto"), GameCommand::kAutoToggle);
  EXPECT_EQ(SceneGame::GameMenuCode("skip"), GameCommand::kSkipToggle);
  EXPECT_EQ(SceneGame::GameMenuCode("nothing"), std::nullopt);
}

// A scene already waiting in the driver (a menu command taken on the same
// pass) goes first: the story's own way out makes nothing, parks nothing,
// and at the story's end leaves the variable that names the menu.
TEST_F(SceneGameTest, ASceneAlreadyWaitingGoesBeforeTheStorysOwnWayOut) {
  Scripts({{"test.sc", ".end\n"}, {"park.sc", ".exec koikoi md\n.end\n"}});
  platform::InstallHeadless(dir.Path());  // the refusal's message box
  const struct {
    const char* path;
    const char* script;
    const char* variable;
  } cases[] = {{"the story's end", "test.sc", "exitFromTG"},
               {"a start script that did not load", "gone.sc", nullptr},
               {"a card game", "park.sc", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    startScriptName = &startName;
    SetStartScriptName(c.script, StoryOrigin::kScenarioMenu);
    auto* game = new SceneGame();
    currentScene = game;
    ASSERT_TRUE(game->Init());
    if (c.variable) local.Insert(c.variable, "1");
    auto* waiting = new RecordingScene("waiting", log);
    nextScene = waiting;
    bool running = true;
    for (int i = 0; i < 3; ++i) running = game->Exec();
    EXPECT_FALSE(running) << "the story is over; the waiting scene follows";
    EXPECT_EQ(nextScene, waiting);
    EXPECT_EQ(currentScene, game);
    EXPECT_EQ(returnScene, nullptr);
    EXPECT_EQ(opponentCode, "(none)");
    if (c.variable) {
      EXPECT_TRUE(local.Exists(c.variable));
    }
    ResetSceneDriver();
  }
}

// With no menu to go to, a story that ends, or whose start script was
// refused, ends the scenes (the main loop's way out), and a refusal is told
// once, not pass after pass.
TEST_F(SceneGameTest, AStoryWithNoMenuToGoToEndsTheScenes) {
  Scripts({{"test.sc", ".end\n"}});
  platform::HeadlessPlatform& p = platform::InstallHeadless(dir.Path());
  makeStoryMenuScene = makeExtraMenuScene = makeMainMenuScene = nullptr;
  const struct {
    const char* script;
    int endingPass;  // after Init; one command (".end") runs per pass
    size_t boxes;
  } cases[] = {{"test.sc", 1, 0}, {"gone.sc", 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    p.TestDialogs().shown.clear();
    startScriptName = &startName;
    SetStartScriptName(c.script, StoryOrigin::kScenarioMenu);
    auto* game = new SceneGame();
    nextScene = game;
    ASSERT_TRUE(SceneProc());  // Init
    int firstEnded = 0;
    for (int pass = 1; pass <= 5; ++pass)  // the loop would stop; the passes go on to show nothing repeats
      if (!SceneProc() && firstEnded == 0) firstEnded = pass;
    EXPECT_EQ(firstEnded, c.endingPass);
    EXPECT_EQ(currentScene, game);
    EXPECT_EQ(nextScene, nullptr);
    EXPECT_EQ(p.TestDialogs().shown.size(), c.boxes);
    ResetSceneDriver();
  }
}

TEST_F(SceneGameTest, ACardGameThatCannotBeMadeLeavesTheStoryRunning) {
  Scripts({{"test.sc", ".exec koikoi md\n.set after = 1\n.wait 100000\n"}});
  static std::string asked;
  asked.clear();
  makeKoikoiScene = [](const std::string& opponentCode) {
    asked = opponentCode;
    return static_cast<Scene*>(nullptr);
  };
  Layer effect;
  effect.visible = true;
  effectLayer = &effect;
  auto* game = new SceneGame();
  nextScene = game;
  for (int i = 0; i < 6; ++i) SceneProc();
  effectLayer = nullptr;
  EXPECT_EQ(asked, "md");
  EXPECT_EQ(currentScene, game);
  EXPECT_EQ(returnScene, nullptr);
  EXPECT_EQ(nextScene, nullptr);
  EXPECT_EQ(Get(local, "after"), "1");
  EXPECT_TRUE(effect.visible) << "the story's layers come back at once";
}

// One story waits for a match at a time: a second one's ".exec koikoi"
// makes no match and leaves the first parked.
TEST_F(SceneGameTest, AStoryAlreadyParkedKeepsItsPlace) {
  Scripts({{"test.sc", ".exec koikoi md\n.wait 100000\n"}});
  auto* parked = new RecordingScene("parked", log);
  returnScene = parked;
  auto* game = new SceneGame();
  nextScene = game;
  for (int i = 0; i < 4; ++i) SceneProc();
  EXPECT_EQ(opponentCode, "(none)");
  EXPECT_EQ(returnScene, parked);
  EXPECT_EQ(currentScene, game);
  EXPECT_EQ(nextScene, nullptr);
}

TEST_F(SceneGameTest, EmptyStartScriptNameMeansTestSc) {
  std::string name;
  startScriptName = &name;
  SceneGame g;
  EXPECT_EQ(name, "test.sc");
  startScriptName = nullptr;
}

// The score pictures: a base of 8 x 4 in one colour, and digits 3 wide and 4
// high each whose red channel is 20 times the digit.
class ScoreOverlayTest : public SceneGameTest {
 protected:
  void SetUp() override {
    SceneGameTest::SetUp();
    layerList = &list;
  }
  void TearDown() override {
    layerList = nullptr;
    SceneGameTest::TearDown();
  }
  std::vector<uint8_t> Png(CImage& image) {
    const std::string path = dir.File("picture.png");
    EXPECT_TRUE(image.SavePNG(path));
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void Pictures(bool base, bool digits) {
    std::map<std::string, std::vector<uint8_t>> files{{"other.png", {}}};
    CImage b(8, 4, 32), d(3, 40, 32);
    b.ClearToColor(0x00FF00);
    for (int i = 0; i < 10; ++i) {
      const RECT rows{0, i * 4, 3, i * 4 + 4};
      d.FillRect(&rows, static_cast<COLORREF>(20 * i), 255);
    }
    if (base) files["score.png"] = Png(b);
    if (digits) files["scoreNumbers.png"] = Png(d);
    Entries(4, "sys", files);
  }
  // The digit drawn at slot 0 or 1 right of the base, -1 for none (transparent).
  int DigitAt(const SceneGame& g, int slot) {
    const uint32_t pixel = g.GetScorePicture().GetPixel(8 + 3 * slot + 1, 2);
    if ((pixel >> 24) == 0) return -1;
    return static_cast<int>(pixel & 0xFF) / 20;
  }
  bool Registered(const SceneGame& g) { return list.Find(&g.GetScoreLayer()) != list.Count(); }

  LayerList list;
};

TEST_F(ScoreOverlayTest, ScoreShowsAtStageChangesOnly) {
  Pictures(true, true);
  SceneGame g;
  g.OnStageLoaded(nullptr, nullptr, 0, 0);
  EXPECT_FALSE(Registered(g));  // no score, no overlay
  const struct {
    const char* score;
    int tens, units;
  } cases[] = {{"7", 7, -1}, {"123", 9, 9}, {"42", 4, 2}, {"-5", 0, -1}, {"10", 1, 0}};
  for (const auto& c : cases) {
    local.Insert("koikoiScore", c.score);
    g.OnStageLoaded(nullptr, nullptr, 0, 0);
    ASSERT_TRUE(Registered(g));
    EXPECT_TRUE(g.GetScoreLayer().shown);
    EXPECT_EQ(g.GetScorePicture().Width(), 14);
    EXPECT_EQ(DigitAt(g, 0), c.tens) << c.score;
    EXPECT_EQ(DigitAt(g, 1), c.units) << c.score;
  }
  EXPECT_EQ(g.GetScoreLayer().priority, SceneGame::kScorePriority);
  EXPECT_TRUE(g.GetScoreLayer().blend);
  EXPECT_EQ(g.GetScorePicture().GetPixel(0, 0) & 0xFFFFFF, 0x00FF00u);  // the base at the left edge
  // A change waits for the next stage.
  local.Insert("koikoiScore", "3");
  EXPECT_EQ(DigitAt(g, 0), 1);
  // The backlog hides the score and gives it back while the variable exists.
  g.OnBacklogEnter();
  EXPECT_FALSE(g.GetScoreLayer().shown);
  g.OnBacklogExit();
  EXPECT_TRUE(g.GetScoreLayer().shown);
  local.Remove("koikoiScore");
  g.OnBacklogEnter();
  g.OnBacklogExit();
  EXPECT_FALSE(g.GetScoreLayer().shown);
  local.Insert("koikoiScore", "3");
  g.OnStageLoaded(nullptr, nullptr, 0, 0);
  local.Remove("koikoiScore");
  g.OnStageLoaded(nullptr, nullptr, 0, 0);
  EXPECT_FALSE(g.GetScoreLayer().shown);
}

// The score goes away while a match stands over the story; a match that
// cannot be made gives it back at once.
TEST_F(ScoreOverlayTest, AMatchThatCannotBeMadeLeavesTheScoreShown) {
  Pictures(true, true);
  Scripts({{"test.sc", ".exec koikoi md\n.wait 100000\n"}});
  makeKoikoiScene = [](const std::string&) { return static_cast<Scene*>(nullptr); };
  local.Insert("koikoiScore", "7");
  auto* game = new SceneGame();
  game->OnStageLoaded(nullptr, nullptr, 0, 0);
  ASSERT_TRUE(game->GetScoreLayer().shown);
  nextScene = game;
  for (int i = 0; i < 6; ++i) SceneProc();
  ASSERT_EQ(currentScene, game);
  EXPECT_TRUE(game->GetScoreLayer().shown);
}

TEST_F(ScoreOverlayTest, MissingPicturesLeaveTheStoryAlone) {
  const struct {
    bool base, digits;
    int width;  // of the overlay; 0: none made
  } cases[] = {{false, false, 0}, {true, false, 8}, {false, true, 0}};
  for (const auto& c : cases) {
    Pictures(c.base, c.digits);
    SceneGame g;
    local.Insert("koikoiScore", "55");
    g.OnStageLoaded(nullptr, nullptr, 0, 0);
    EXPECT_EQ(g.GetScorePicture().Width(), c.width);
    EXPECT_EQ(Registered(g), c.width > 0);
    g.OnBacklogEnter();
    g.OnBacklogExit();
  }
  EXPECT_TRUE(Logged("scoreNumbers.png : load failed."));
}

// Each row: the item lines of the popup menu and of the game submenu.
class GameMenuTest : public SceneGameTest {
 protected:
  std::vector<std::string> Lines(const platform::PopupMenu& m) {
    std::vector<std::string> out;
    for (const auto& item : m.Items()) {
      if (item.separator) {
        out.push_back("-");
        continue;
      }
      char number[16];
      std::snprintf(number, sizeof number, "%X", static_cast<unsigned>(item.command));
      out.push_back(std::string(number) + (item.greyed ? " grey" : "") + (item.checked ? " tick" : ""));
    }
    return out;
  }
  void Build(SceneGame& g) {
    menu = platform::PopupMenu();
    game = platform::PopupMenu();
    g.BuildGameMenu(&menu, &game);
  }
  platform::PopupMenu menu, game;
};

TEST_F(GameMenuTest, ItemsGreyedAndTicked) {
  using V = std::vector<std::string>;
  SceneGame bare;  // no engine yet
  Build(bare);
  EXPECT_EQ(Lines(game), (V{"8016", "8008"}));
  EXPECT_EQ(Lines(menu), (V{"8010", "800E", "800F", "800B", "800A", "800C", "800D", "-"}));
  EXPECT_EQ(menu.Items()[0].text, "メッセージパネルを隠す (&H)");

  Scripts({{"test.sc", ".wait 1000\n"}});
  auto* g = new SceneGame();
  nextScene = g;
  SceneProc();
  ASSERT_EQ(currentScene, g);
  Build(*g);  // the live record starts in panel mode 0
  EXPECT_EQ(Lines(menu), (V{"8010 grey", "800E", "800F", "800B", "800A", "800C", "800D", "-"}));
  g->GetEngine()->GetContext()->SetPanelMode(PanelMode::kWindow);
  local.Insert("exitFromTG", "1");
  local.Insert("prohibitSaveLoad", "0");
  Build(*g);
  EXPECT_EQ(Lines(game), (V{"8017", "8008"}));
  EXPECT_EQ(Lines(menu), (V{"8010", "800E", "800F", "800B grey", "800A grey", "800C grey", "800D", "-"}));
  local.Remove("exitFromTG");
  local.Remove("prohibitSaveLoad");
  local.Insert("exitFromKoikoi", "1");
  Build(*g);
  EXPECT_EQ(Lines(game), (V{"8008"}));
  // An open overlay greys every story item but the returns.
  systemMenu = new RecordingOverlay(log);
  Build(*g);
  EXPECT_EQ(Lines(game), (V{"8008"}));
  EXPECT_EQ(Lines(menu),
            (V{"8010 grey", "800E grey", "800F grey", "800B grey", "800A grey", "800C grey", "800D grey", "-"}));
  delete systemMenu;
  systemMenu = nullptr;
  Build(bare);
  EXPECT_EQ(Lines(menu)[0], "8010");
}

// One command runs per pass: a story that runs on asks the main loop for the
// next pass at once; one that waits for the clock or a click lets it rest.
TEST_F(SceneGameTest, AStoryRunningOnAsksForThePromptPassAndAWaitingOneDoesNot) {
  Scripts({{"test.sc", ".set a = 1\n.set b = 2\n.wait 100\n.message 1 * * x\n.end\n"}});
  SceneGame game;
  ASSERT_TRUE(game.Init());
  TakePromptPassRequest();
  const bool expected[] = {true, true, false, false, false};  // .set, .set, .wait and waiting twice
  for (size_t i = 0; i < std::size(expected); ++i) {
    game.Exec();
    EXPECT_EQ(TakePromptPassRequest(), expected[i]) << "pass " << i;
  }
  timer.Advance(10 * 100);
  for (int i = 0; i < 200 && game.GetEngine()->GetState() != SEST_WAITCLICK; ++i) {
    game.Exec();
    timer.Advance(10);
  }
  ASSERT_EQ(game.GetEngine()->GetState(), SEST_WAITCLICK);
  TakePromptPassRequest();
  game.Exec();
  EXPECT_FALSE(TakePromptPassRequest()) << "the click wait";
}

}  // namespace

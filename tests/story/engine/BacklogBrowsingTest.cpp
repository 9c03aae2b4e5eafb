// Browsing the backlog through the engine, headless on the manual clock:
// the wheel and keys open it, moves by row, page and jump, each entry shown
// over its own background and music, voices replayed, pages of the
// full-screen panel as rows, and closing putting the story back exactly as
// it stood (also when it was opened at a pause inside a text).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/headless/HeadlessWindow.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/Layer.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/MainWindow.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/scene/Scene.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/stores/Parameters.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "story/engine/ScriptEngine.h"
#include "story/message/MessagePanel.h"
#include "tests/runtime/text/SyntheticGlyphSource.h"
#include "tests/story/StageScreen.h"
#include "tests/story/StoryFixture.h"
#include "tests/story/message/PanelFixture.h"
#include "tests/support/LineScriptLoad.h"

namespace {

class CountingScene : public Scene {
 public:
  bool Init() override { return true; }
  bool Exec() override { return true; }
  bool Shutdown() override { return true; }
  void OnBacklogEnter() override { ++entered; }
  void OnBacklogExit() override { ++exited; }
  int entered = 0, exited = 0;
};

constexpr int kMessages = 10;

// Each background one flat colour: the front page tells which one is shown.
uint32_t BackgroundColour(int i) { return 0x102030u + 0x0A0000u * static_cast<uint32_t>(i); }

class BacklogBrowsing : public ScriptArchiveTest {
 protected:
  void SetUp() override {
    ScriptArchiveTest::SetUp();
    // Without a player manager a voice start shows only as its log line;
    // every music asked for is logged as "PLAY name".
    log.Start([this](const std::string& line) {
      const std::string head = "ScriptEngine::PlayVoice() : ", tail = " cannot be played.\n";
      if (line.rfind(head, 0) == 0 && line.size() > head.size() + tail.size())
        calls.push_back("PlayVoice(" + line.substr(head.size(), line.size() - head.size() - tail.size()) + ")");
      const std::string play = "PLAY ";
      if (line.rfind(play, 0) == 0 && line.back() == '\n')
        music.push_back(line.substr(play.size(), line.size() - play.size() - 1));
    });
    std::vector<PazWriterEntry> sys = panel_fixture::PanelPictures(dir.File("scratch.png"));
    std::map<std::string, std::vector<uint8_t>> files;
    for (const PazWriterEntry& entry : sys) files[entry.name] = entry.data;
    CImage p;
    panel_fixture::Flat(p, 18, 144, 0x808080, 255);
    files["backlogGauge.png"] = panel_fixture::PngBytes(p, dir.File("scratch.png"));
    panel_fixture::Flat(p, 14, 14, 0x00FF00, 255, 0x00FF00);
    files["ball.png"] = panel_fixture::PngBytes(p, dir.File("scratch.png"));
    Entries(4, ArchiveName(4), files);
    std::map<std::string, std::vector<uint8_t>> backgrounds;
    for (int i = 0; i < kMessages; ++i) {
      panel_fixture::Flat(p, 800, 600, BackgroundColour(i), 255, BackgroundColour(i));
      backgrounds["bg" + std::to_string(i) + ".png"] = panel_fixture::PngBytes(p, dir.File("scratch.png"));
    }
    Entries(2, ArchiveName(2), backgrounds);

    list.SetDirtyRectList(&dirty);
    savedList_ = layerList;
    layerList = &list;
    gui.SetLayerList(&list);
    screen.Install(&list);
    settings = std::make_unique<quillmoFDParameters>(dir.Path());
    settings->SetMessageSpeedTBR(0);
    settings->SetMessageSpeedRead(0);
    settings->SetBacklogVoicePlayback(true);
    settings->SetStopVoiceAtNext(false);
    parameters = settings.get();
    savedWindow_ = mainWindow;
    mainWindow = &window;
    currentScene = &scene;
    ctrlHeldAtActivation = false;
    for (Clock* c : {&waitCounter, &scriptTimer, &typingCounter, &autoTimer}) SetClock(*c, 0);
  }
  void TearDown() override {
    engine.reset();
    currentScene = nullptr;
    mainWindow = savedWindow_;
    parameters = nullptr;
    screen.Uninstall();
    layerList = savedList_;
    ScriptArchiveTest::TearDown();
  }

  ScriptEngine& Start(const std::string& script) {
    Scripts({{"test.sc", script}});
    engine = std::make_unique<ScriptEngine>(&global, &local, nullptr, &gui, false);
    EXPECT_TRUE(engine->LoadScript("test.sc"));
    return *engine;
  }
  // Ten messages, each over its own background and music, with a voice.
  static std::string TenMessages() {
    std::string s = ".panel 1 255\n.transition 99 * 0\n";
    for (int i = 0; i < kMessages; ++i) {
      const std::string n = std::to_string(i);
      s += ".stage * bg" + n + ".png 0 0\n.playBGM m" + n + ".ogg\n.message " + std::to_string(i + 1) + " v" + n +
           ".ogg 話者" + n + " 文" + n + "\n";
    }
    return s + ".set done = 1\n.end\n";
  }
  bool Pass() {
    const bool goOn = engine->Exec(-1);
    timer.Advance(10);
    return goOn;
  }
  // Passes until the state is reached; false when it never is.
  bool RunTo(int state, int limit = 200) {
    for (int n = 0; n < limit; ++n) {
      if (engine->GetState() == state) return true;
      if (!Pass()) return false;
    }
    return engine->GetState() == state;
  }
  // Clicks through click waits until the n-th message (1-based) waits.
  void ToMessage(int number) {
    ASSERT_TRUE(RunTo(SEST_WAITCLICK));
    while (engine->GetMessageNumber() < number) {
      engine->OnKeyDown(VK_RETURN, 0);
      Pass();
      ASSERT_TRUE(RunTo(SEST_WAITCLICK));
    }
  }
  void OpenByWheel() {
    engine->OnMouseWheel(0, 0, 120);
    Pass();  // the click wait turns the request into the open state
    Pass();  // opened and drawn
    ASSERT_EQ(engine->GetState(), SEST_BACKLOG);
  }
  uint32_t ShownBackground() const {
    return *reinterpret_cast<uint32_t*>(screen.pages->PageImage(screen.pages->FrontIndex())->GetPixelAddress(400, 100)) & 0xFFFFFF;
  }
  static uint32_t Pixel(uint32_t colorRef) { return StoryColor::FromColorRef(colorRef).Pixel(0) & 0xFFFFFF; }
  int Called(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }

  SyntheticGlyphs glyphs;
  DirtyRectList dirty;
  LayerList list;
  GUIManager gui;
  StageScreen screen;
  std::unique_ptr<quillmoFDParameters> settings;
  platform::HeadlessWindow window{[] { return uint64_t{0}; }};
  CountingScene scene;
  CMultimediaTimer timer{10, false};
  VariableStore global, local;
  std::unique_ptr<ScriptEngine> engine;
  std::vector<std::string> calls;
  std::vector<std::string> music;

 private:
  LayerList* savedList_ = nullptr;
  platform::Window* savedWindow_ = nullptr;
};

TEST_F(BacklogBrowsing, TheWheelShowsTheNewestEntryAndEachOlderOneOverItsPictureAndMusic) {
  ScriptEngine& e = Start(TenMessages());
  ToMessage(kMessages);
  ASSERT_EQ(e.GetBacklog().Count(), kMessages);
  ASSERT_EQ(ShownBackground(), Pixel(BackgroundColour(9)));
  music.clear();

  OpenByWheel();
  EXPECT_EQ(e.Browser().Pointer(), 9);
  EXPECT_TRUE(Logged("backlog pointer=9, rowpos=-1"));
  EXPECT_EQ(ShownBackground(), Pixel(BackgroundColour(9)));
  EXPECT_TRUE(music.empty());  // the same music: nothing restarted
  EXPECT_TRUE(e.Browser().GaugeLayer()->shown);
  EXPECT_EQ(scene.entered, 1);

  for (int i = 0; i < 3; ++i) e.OnKeyDown(VK_UP, 0);
  Pass();
  EXPECT_EQ(e.Browser().Pointer(), 6);
  EXPECT_EQ(ShownBackground(), Pixel(BackgroundColour(6)));
  EXPECT_EQ(music, std::vector<std::string>{"m6.ogg"});
  EXPECT_EQ(e.GetContext()->stageBGFilename, "bg6.png");

  e.OnKeyDown(VK_ESCAPE, 0);
  Pass();
  EXPECT_EQ(e.GetState(), SEST_WAITCLICK);
  EXPECT_EQ(ShownBackground(), Pixel(BackgroundColour(9)));
  EXPECT_EQ(music.back(), "m9.ogg");
  EXPECT_EQ(e.GetContext()->stageBGFilename, "bg9.png");
  EXPECT_FALSE(e.Browser().GaugeLayer()->shown);
  EXPECT_EQ(scene.exited, 1);
  EXPECT_EQ(e.GetBacklog().Count(), kMessages);
  EXPECT_EQ(e.GetMessagePanel()->TextDrawer().Color(), 0xFFFFFFu);

  // The story goes on from where it stood.
  e.OnKeyDown(VK_RETURN, 0);
  for (int i = 0; i < 5 && Pass(); ++i) {
  }
  std::string done;
  EXPECT_EQ(local.Get("done", done), 0);
}

TEST_F(BacklogBrowsing, MovesByKeysWheelPagesAndJumps) {
  ScriptEngine& e = Start(TenMessages());
  ToMessage(kMessages);
  OpenByWheel();
  struct Step {
    const char* what;
    std::function<void()> input;
    int pointer;
    int state;
  };
  const std::vector<Step> steps = {
      {"wheel away", [&] { e.OnMouseWheel(0, 0, 240); }, 7, SEST_BACKLOG},
      {"page down key", [&] { e.OnKeyDown(VK_NEXT, 0); }, 8, SEST_BACKLOG},
      {"home", [&] { EXPECT_FALSE(e.OnKeyDown(VK_HOME, 0)); }, 0, SEST_BACKLOG},
      {"up at the top", [&] { e.OnKeyDown(VK_UP, 0); }, 0, SEST_BACKLOG},
      {"end", [&] { EXPECT_FALSE(e.OnKeyDown(VK_END, 0)); }, 9, SEST_BACKLOG},
      {"track above the thumb", [&] { e.OnMouseAction(790, 460, 1); }, 0, SEST_BACKLOG},
      {"track below the thumb", [&] { e.OnMouseAction(790, 595, 1); }, 9, SEST_BACKLOG},
      {"page down on the newest is dropped", [&] { e.OnMouseAction(790, 595, 1); }, 9, SEST_BACKLOG},
      {"wheel toward past the newest closes", [&] { e.OnMouseWheel(0, 0, -120); }, 9, SEST_WAITCLICK},
  };
  for (const Step& s : steps) {
    s.input();
    Pass();
    EXPECT_EQ(e.GetState(), s.state) << s.what;
    if (s.state == SEST_BACKLOG) {
      EXPECT_EQ(e.Browser().Pointer(), s.pointer) << s.what;
    }
  }
}

TEST_F(BacklogBrowsing, DraggingTheThumbFollowsTheCursorUntilRelease) {
  ScriptEngine& e = Start(TenMessages());
  ToMessage(kMessages);
  OpenByWheel();
  const RECT thumb = e.GetBacklog().ThumbRect();
  const int x = Backlog::kGaugeX + thumb.left + 1, y = Backlog::kGaugeY + thumb.top + 1;
  e.OnMouseAction(x, y, 1);
  EXPECT_TRUE(e.Browser().IsCaptured());
  EXPECT_TRUE(Logged("begin capture"));
  e.OnMouseMove(x, Backlog::kGaugeY + 7 + 62);
  Pass();
  EXPECT_EQ(e.Browser().Pointer(), 5);
  e.OnMouseMove(x, 0);
  Pass();
  EXPECT_EQ(e.Browser().Pointer(), 0);
  e.OnMouseAction(x, 0, 0);
  EXPECT_FALSE(e.Browser().IsCaptured());
  e.OnMouseMove(x, Backlog::kGaugeY + 140);
  Pass();
  EXPECT_EQ(e.Browser().Pointer(), 0);  // no longer dragging
}

TEST_F(BacklogBrowsing, AVoiceIsReplayedAfterHalfASecondOnAnEntryAndOnRequest) {
  ScriptEngine& e = Start(TenMessages());
  ToMessage(kMessages);
  OpenByWheel();
  e.OnKeyDown(VK_UP, 0);
  Pass();
  calls.clear();
  for (int i = 0; i < 40; ++i) Pass();
  EXPECT_EQ(Called("PlayVoice(v8.ogg)"), 0);
  for (int i = 0; i < 20; ++i) Pass();
  EXPECT_EQ(Called("PlayVoice(v8.ogg)"), 1);
  for (int i = 0; i < 60; ++i) Pass();
  EXPECT_EQ(Called("PlayVoice(v8.ogg)"), 1);  // once per showing
  // A click outside the gauge, and Enter, replay it at once.
  e.OnMouseAction(100, 100, 1);
  EXPECT_EQ(Called("PlayVoice(v8.ogg)"), 2);
  EXPECT_TRUE(e.OnKeyDown(VK_RETURN, 0));
  EXPECT_EQ(Called("PlayVoice(v8.ogg)"), 3);

  settings->SetBacklogVoicePlayback(false);
  e.OnKeyDown(VK_UP, 0);
  for (int i = 0; i < 80; ++i) Pass();
  EXPECT_EQ(Called("PlayVoice(v7.ogg)"), 0);
}

// An empty backlog opened at the first message's pause closes in the same
// pass, and the text goes on after the pause.
TEST_F(BacklogBrowsing, AnEmptyBacklogOpensAndClosesAtOnce) {
  ScriptEngine& e = Start(".panel 1 255\n.message 1 * A 一\\p二\n.end\n");
  ASSERT_TRUE(RunTo(SEST_INLINE_PAUSE));
  e.OnMouseWheel(0, 0, 120);
  Pass();
  Pass();
  EXPECT_EQ(e.GetState(), SEST_INLINE_PAUSE);
  EXPECT_EQ(e.GetBacklog().Count(), 0);
  EXPECT_EQ(scene.exited, 1);
  e.OnKeyDown(VK_RETURN, 0);
  ASSERT_TRUE(RunTo(SEST_WAITCLICK));
  ASSERT_EQ(e.GetBacklog().Count(), 1);
  EXPECT_EQ(e.GetBacklog().Entry(0)->GetText(), "一\\p二");
}

// At a pause the text so far is the newest entry; closing takes exactly
// that back, and the message is added once, whole, when it completes.
TEST_F(BacklogBrowsing, OpeningAtAPauseShowsTheTextSoFarAndClosingTakesItBack) {
  ScriptEngine& e = Start(".panel 1 255\n.message 1 * A 前\n.message 2 * B 一\\p二\\p三\n.end\n");
  ToMessage(1);
  e.OnKeyDown(VK_RETURN, 0);
  ASSERT_TRUE(RunTo(SEST_INLINE_PAUSE));
  e.OnKeyDown(VK_RETURN, 0);
  Pass();
  ASSERT_TRUE(RunTo(SEST_INLINE_PAUSE));
  ASSERT_EQ(e.Message().Pauses(), 2);
  OpenByWheel();
  ASSERT_EQ(e.GetBacklog().Count(), 2);
  EXPECT_EQ(e.GetBacklog().Entry(1)->GetText(), "一\\p二\\p");
  e.OnKeyDown(VK_ESCAPE, 0);
  Pass();
  EXPECT_EQ(e.GetState(), SEST_INLINE_PAUSE);
  EXPECT_EQ(e.GetBacklog().Count(), 1);
  e.OnKeyDown(VK_RETURN, 0);
  ASSERT_TRUE(RunTo(SEST_WAITCLICK));
  ASSERT_EQ(e.GetBacklog().Count(), 2);
  EXPECT_EQ(e.GetBacklog().Entry(1)->GetText(), "一\\p二\\p三");
}

// A "\p" that is the second byte of a double-byte character ("ソ" is 83 5C)
// followed by p is no pause for the drawer, and none for the backlog.
TEST_F(BacklogBrowsing, ThePartialTextCountsPausesAsTheDrawerDoes) {
  ScriptEngine& e = Start(".panel 1 255\n.message 1 * A 前\n.message 2 * B ソp一\\p二\n.end\n");
  ToMessage(1);
  e.OnKeyDown(VK_RETURN, 0);
  ASSERT_TRUE(RunTo(SEST_INLINE_PAUSE));
  ASSERT_EQ(e.Message().Pauses(), 1);
  OpenByWheel();
  EXPECT_EQ(e.GetBacklog().Entry(-1)->GetText(), "ソp一\\p");
}

class NovelPages : public BacklogBrowsing {
 protected:
  // Page 1 of three rows, page 2 of two rows whose second row has a pause.
  ScriptEngine& StartPages() {
    return Start(
        ".panel 2 255\n.message 1 a0.ogg A 一\n.message 1 a1.ogg B 二\n.message 1 a2.ogg C 三\n"
        ".message 2 b0.ogg D 四\n.message 2 b1.ogg E 五\\p六\n.end\n");
  }
};

TEST_F(NovelPages, APageIsOneEntryBrowsedRowByRow) {
  ScriptEngine& e = StartPages();
  ToMessage(2);
  ASSERT_TRUE(RunTo(SEST_WAITCLICK));
  e.OnKeyDown(VK_RETURN, 0);
  ASSERT_TRUE(RunTo(SEST_INLINE_PAUSE));
  e.OnKeyDown(VK_RETURN, 0);
  ASSERT_TRUE(RunTo(SEST_WAITCLICK));
  ASSERT_EQ(e.GetBacklog().Count(), 2);
  const BacklogEntry* first = e.GetBacklog().Entry(0);
  ASSERT_EQ(first->GetRowCount(), 3);
  EXPECT_LT(first->GetRowPosition(0), first->GetRowPosition(1));
  EXPECT_LT(first->GetRowPosition(1), first->GetRowPosition(2));

  OpenByWheel();
  EXPECT_EQ(e.Browser().Pointer(), 1);
  EXPECT_EQ(e.Browser().Row(), 1);
  EXPECT_TRUE(Logged("ROW="));
  struct Move {
    int delta;
    int pointer, row;
  };
  // Into the first entry the move lands on its last row.
  for (const Move& m : {Move{-1, 1, 0}, Move{-1, 0, 2}, Move{-1, 0, 1}, Move{-5, 0, 0}, Move{+3, 1, 0}, Move{+1, 1, 1}}) {
    e.OnMouseWheel(0, 0, -120 * m.delta);
    Pass();
    EXPECT_EQ(e.Browser().Pointer(), m.pointer) << m.delta;
    EXPECT_EQ(e.Browser().Row(), m.row) << m.delta;
  }
  e.OnKeyDown(VK_DOWN, 0);
  Pass();
  EXPECT_TRUE(Logged("over limit, exit backlog"));
  EXPECT_EQ(e.GetState(), SEST_WAITCLICK);
}

TEST_F(NovelPages, TheRowsOfAPageSpeakInTurnAndAClickPicksTheRowUnderIt) {
  ScriptEngine& e = StartPages();
  ToMessage(1);
  ASSERT_TRUE(RunTo(SEST_WAITCLICK));
  while (e.GetBacklog().Count() < 1 || e.GetBacklog().Entry(0)->GetRowCount() < 3) {
    e.OnKeyDown(VK_RETURN, 0);
    Pass();
    ASSERT_TRUE(RunTo(SEST_WAITCLICK));
  }
  OpenByWheel();
  calls.clear();
  for (int i = 0; i < 60; ++i) Pass();
  EXPECT_EQ(Called("PlayVoice(a0.ogg)"), 1);
  EXPECT_EQ(Called("PlayVoice(a1.ogg)"), 1);  // no voice plays on this branch: the next row follows
  EXPECT_EQ(Called("PlayVoice(a2.ogg)"), 1);
  EXPECT_TRUE(Logged("END AUTOPLAY"));

  const BacklogEntry* page = e.GetBacklog().Entry(0);
  calls.clear();
  e.OnMouseAction(100, (page->GetRowPosition(1) + page->GetRowPosition(2)) / 2, 1);
  EXPECT_TRUE(Logged("hit 1"));
  EXPECT_EQ(e.Browser().Row(), 1);
  EXPECT_EQ(Called("PlayVoice(a1.ogg)"), 1);
}

// Opening at a pause inside a page adds a row, not an entry; closing takes
// that row back and the page goes on, its rows where the panel put them.
// Row positions are pen rows of the panel; a save's extreme ones are held
// to the frame on load, so browsing draws the page without counting past an
// int (the sanitised build stops at such a count).
TEST_F(NovelPages, RowPositionsFromASaveStayOnThePanelWhileBrowsing) {
  ScriptEngine& e = StartPages();
  ToMessage(1);
  ASSERT_TRUE(RunTo(SEST_WAITCLICK));
  LineScriptLoad saved({"<<begin backlog>>", "LC\t2", "L0\t1", "CP1\t2", "L1_0\t", "L2_0\tA", "L3_0\t一",
                        "L4_0\t2147483647", "L1_1\t", "L2_1\tB", "L3_1\t二", "L4_1\t-2147483648", "ZZ", "L0\t2",
                        "L3\tnext", "ZZ", "<<end backlog>>"});
  ASSERT_TRUE(e.GetBacklog().Load(saved));
  ASSERT_EQ(e.GetBacklog().Count(), 1);
  // The rows a drawing of the page used, as its debug lines give them.
  auto drawings = [this] {
    std::string all;
    for (const std::string& line : log.Lines()) all += line;
    int n = 0;
    for (size_t at = all.find("ROW=600 0 \n"); at != std::string::npos; at = all.find("ROW=600 0 \n", at + 1)) ++n;
    return n;
  };
  OpenByWheel();
  EXPECT_EQ(drawings(), 1);
  for (int delta : {-1, +1}) {
    e.OnMouseWheel(0, 0, -120 * delta);
    Pass();
  }
  EXPECT_EQ(drawings(), 3);  // each row move draws the page again
}

TEST_F(NovelPages, OpeningAtAPauseInsideAPageTakesBackOnlyItsRow) {
  ScriptEngine& e = StartPages();
  ToMessage(2);
  ASSERT_TRUE(RunTo(SEST_WAITCLICK));
  e.OnKeyDown(VK_RETURN, 0);
  ASSERT_TRUE(RunTo(SEST_INLINE_PAUSE));
  ASSERT_EQ(e.GetBacklog().Count(), 2);
  const int rowAtPause = e.GetMessagePanel()->GetTextRow();
  OpenByWheel();
  ASSERT_EQ(e.GetBacklog().Count(), 2);
  EXPECT_EQ(e.GetBacklog().Entry(1)->GetRowCount(), 2);
  EXPECT_EQ(e.GetBacklog().Entry(1)->GetRowText(1), "五\\p");
  e.OnKeyDown(VK_UP, 0);
  e.OnKeyDown(VK_UP, 0);
  Pass();
  e.OnKeyDown(VK_ESCAPE, 0);
  Pass();
  ASSERT_EQ(e.GetState(), SEST_INLINE_PAUSE);
  ASSERT_EQ(e.GetBacklog().Count(), 2);
  EXPECT_EQ(e.GetBacklog().Entry(1)->GetRowCount(), 1);
  EXPECT_EQ(e.GetBacklog().Entry(1)->GetText(), "四");
  e.OnKeyDown(VK_RETURN, 0);
  ASSERT_TRUE(RunTo(SEST_WAITCLICK));
  ASSERT_EQ(e.GetBacklog().Count(), 2);
  const BacklogEntry* page = e.GetBacklog().Entry(1);
  ASSERT_EQ(page->GetRowCount(), 2);
  EXPECT_EQ(page->GetRowText(1), "五\\p六");
  EXPECT_EQ(page->GetRowPosition(1), rowAtPause);
}

// An entry shown in another panel than the story's changes the panel at once,
// without a fade that would leave the browsing states; closing puts the
// story's panel back the same way.
TEST_F(BacklogBrowsing, AnEntryOfAnotherPanelShowsInItsPanelAtOnce) {
  ScriptEngine& e = Start(".panel 1 255\n.message 1 * A 一\n.panel 2 255\n.message 2 * B 二\n.end\n");
  ToMessage(2);
  MessagePanel* panel = e.GetMessagePanel();
  ASSERT_EQ(panel->Mode(), PanelMode::kPage);
  OpenByWheel();
  e.OnKeyDown(VK_UP, 0);
  Pass();
  EXPECT_EQ(e.GetState(), SEST_BACKLOG);
  EXPECT_EQ(e.Browser().Pointer(), 0);
  EXPECT_EQ(panel->Mode(), PanelMode::kWindow);
  EXPECT_FALSE(panel->HasPendingChange());
  e.OnKeyDown(VK_ESCAPE, 0);
  Pass();
  EXPECT_EQ(e.GetState(), SEST_WAITCLICK);
  EXPECT_EQ(panel->Mode(), PanelMode::kPage);
  EXPECT_FALSE(panel->HasPendingChange());
}

TEST_F(BacklogBrowsing, AChoiceHiddenWhileBrowsingComesBack) {
  ScriptEngine& e = Start(".panel 1 255\n.message 1 * A 一\n.select 右:L1 左:L2\n.label L1\n.label L2\n.end\n");
  ToMessage(1);
  e.OnKeyDown(VK_RETURN, 0);
  ASSERT_TRUE(RunTo(SEST_SELECT));
  e.OnMouseWheel(0, 0, 120);
  Pass();
  ASSERT_EQ(e.GetState(), SEST_BACKLOG);
  EXPECT_FALSE(e.Choices().GetLayer()->shown);
  // The keys browse, though the choice buttons sit in the GUI manager.
  gui.OnKeyDown(VK_DOWN);
  EXPECT_TRUE(e.OnKeyDown(VK_UP, 0));
  Pass();
  EXPECT_EQ(e.GetState(), SEST_BACKLOG);
  EXPECT_EQ(e.Browser().Pointer(), 0);
  e.OnRButtonClicked();
  Pass();
  EXPECT_EQ(e.GetState(), SEST_SELECT);
  EXPECT_TRUE(e.Choices().GetLayer()->shown);
}

}  // namespace

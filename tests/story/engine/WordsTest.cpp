// The story's words through the engine, headless on the manual clock:
// typing, click waits and inline escapes, choices, play modes, skipping,
// the panel modes and the input of each state. Glyphs are synthetic and the
// panel pictures flat (the panel's own fixture), so steps are exact.
#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/HeadlessWindow.h"
#include "platform/PopupMenu.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/Layer.h"
#include "runtime/display/MainWindow.h"
#include "runtime/frame/PopupMenuLayout.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/gui/GUIComponent.h"
#include "runtime/gui/GUIRectShape.h"
#include "runtime/scene/SceneDriver.h"
#include "runtime/scene/StartScriptName.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/stores/Parameters.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "story/effects/ScreenEffect.h"
#include "story/engine/SceneGame.h"
#include "story/engine/ScriptEngine.h"
#include "story/message/MessagePanel.h"
#include "tests/runtime/text/SyntheticGlyphSource.h"
#include "tests/story/EngineScreenTest.h"
#include "tests/story/StoryFixture.h"
#include "tests/story/message/PanelFixture.h"
#include "tests/support/SoundTestSupport.h"

namespace {


// Counts its steps.
class CountingEffect : public ScreenEffect {
 public:
  explicit CountingEffect(int* steps) : steps_(steps) {}
  void Update(uint32_t) override { ++*steps_; }

 private:
  int* steps_;
};

class WordsTest : public EngineScreenTest {
 protected:
  void SetUp() override {
    ScriptArchiveTest::SetUp();
    WritePictures();
    SetUpScreen();
    settings->SetMessageSpeedTBR(50);
    settings->SetMessageSpeedRead(25);
    settings->SetMessageSpeedAutoPlay(2);
    ctrlHeldAtActivation = false;
  }
  void TearDown() override {
    TearDownScreen();
    ScriptArchiveTest::TearDown();
  }
  // Archive 4: the panel's flat pictures and three choice pictures of 300 x 40.
  void WritePictures() {
    std::vector<PazWriterEntry> entries = panel_fixture::PanelPictures(dir.File("scratch.png"));
    CImage p;
    const uint32_t colours[] = {0x202020, 0x404080, 0x4040FF};
    const char* names[] = {"SelectBlur.png", "SelectFocus.png", "SelectActive.png"};
    for (int i = 0; i < 3; ++i) {
      panel_fixture::Flat(p, kChoiceWidth, kChoiceHeight, colours[i], 255);
      entries.push_back({names[i], panel_fixture::PngBytes(p, dir.File("scratch.png"))});
    }
    std::map<std::string, std::vector<uint8_t>> files;
    for (const PazWriterEntry& entry : entries) files[entry.name] = entry.data;
    Entries(4, ArchiveName(4), files);
  }
  std::unique_ptr<ScriptEngine> Start(const std::string& script, CVorbisPlayerManager* players = nullptr) {
    Scripts({{"test.sc", script}});
    auto e = std::make_unique<ScriptEngine>(&global, &local, players, &gui, false);
    EXPECT_TRUE(e->LoadScript("test.sc"));
    return e;
  }
  // The bytes of the message the panel's drawer has read so far.
  static size_t TypedBytes(ScriptEngine& e) { return e.GetMessagePanel()->TextDrawer().ReadOffset(); }
  std::string Get(const char* name) {
    std::string v;
    return local.Get(name, v) == 0 ? v : "(none)";
  }

  static constexpr int kChoiceWidth = 300, kChoiceHeight = 40;

};

// Speed 50: one glyph every 10 ticks; "\p" waits for a click, the end for another.
TEST_F(WordsTest, AMessageIsTypedGlyphByGlyphAndWaitsAtPausesAndItsEnd) {
  auto e = Start(".panel 1 255\n.message 1 * 灯里 一二\\p三\n.set after = 1\n.end\n");
  ASSERT_GE(RunTo(*e, SEST_TYPING), 0);
  EXPECT_EQ(e->GetMessagePanel()->Mode(), PanelMode::kWindow);
  EXPECT_EQ(*e->GetSpeakerKey(), "灯里");
  // Bytes typed after each pass: one double-byte glyph per ten ticks.
  std::vector<size_t> typed;
  for (int i = 0; i < 21; ++i) {
    Pass(*e);
    typed.push_back(TypedBytes(*e));
  }
  EXPECT_EQ(typed[0], 2u);
  EXPECT_EQ(typed[9], 2u);
  EXPECT_EQ(typed[10], 4u);
  EXPECT_EQ(typed[20], 6u);  // the pause escape read
  EXPECT_EQ(e->GetState(), SEST_INLINE_PAUSE);
  EXPECT_TRUE(Logged("ScriptEngine::tdif_InlinePause() is called."));
  for (int i = 0; i < 50; ++i) Pass(*e);
  EXPECT_EQ(e->GetState(), SEST_INLINE_PAUSE);  // no click, no advance
  e->OnMouseAction(400, 500, 1);
  e->OnMouseAction(400, 500, 0);
  ASSERT_GE(RunTo(*e, SEST_WAITCLICK, 40), 0);
  EXPECT_EQ(TypedBytes(*e), 8u);
  for (int i = 0; i < 50; ++i) Pass(*e);
  EXPECT_EQ(e->GetState(), SEST_WAITCLICK);
  EXPECT_EQ(Get("after"), "(none)");
  e->OnKeyDown(VK_RETURN, 0);
  Pass(*e);
  Pass(*e);
  EXPECT_EQ(Get("after"), "1");
}

TEST_F(WordsTest, ReadMessagesTypeAtTheReadSpeedAndAClickCompletesTheText) {
  auto e = Start(".panel 1 255\n.message 1 * * 一二三四\n.end\n");
  e->GetPool()->SetReadMark(1, true);
  ASSERT_GE(RunTo(*e, SEST_TYPING), 0);
  Pass(*e);
  Pass(*e);
  EXPECT_EQ(TypedBytes(*e), 2u);
  for (int i = 0; i < 4; ++i) Pass(*e);  // 25 / 5 = one glyph every 5 ticks
  EXPECT_EQ(TypedBytes(*e), 4u);
  e->OnMouseAction(10, 10, 1);  // while typing: the rest at once
  Pass(*e);
  EXPECT_EQ(TypedBytes(*e), 8u);
  EXPECT_EQ(e->GetState(), SEST_WAITCLICK);
  // A new text's first glyph comes with the next pass, whatever the clock;
  // a click hurries it only up to its next pause.
  e->cmdif_Message(2, "", "*", "五六\\p七", true);
  e->Exec(-1);
  EXPECT_EQ(TypedBytes(*e), 2u);
  e->OnMouseAction(10, 10, 1);
  Pass(*e);
  EXPECT_EQ(e->GetState(), SEST_INLINE_PAUSE);
  EXPECT_EQ(TypedBytes(*e), 6u);
}

// Each escape of the text through the engine's hooks.
TEST_F(WordsTest, InlineEscapesDriveTheStates) {
  struct Case {
    const char* text;
    std::vector<int> states;  // after each pass from the message on
    int speed = 5;            // one step a tick; an escape is a step of its own
  };
  // N: the text is done and the next command (".wait") has run in the same pass.
  const int T = SEST_TYPING, W = SEST_INLINE_WAIT, P = SEST_INLINE_PAUSE, C = SEST_WAITCLICK, N = SEST_WAIT;
  const Case cases[] = {
      {"一\\a", {T, T, N}},                             // no click wait at the end
      {"一\\a", {N}, 0},                                // the same, all at once
      {"一\\w二", {T, W, W, W, W, W, W, W, W, W, W, T, C}},  // 100 ms, then on
      {"一\\v二", {T, T, T, C}},                        // no voice plays: on at once
      {"一\\v二", {C}, 0},                              // the same, all at once
      {"一\\v", {N}, 0},                                // at the very end: no click wait
      {"一\\v", {T, N, N}},                             // typed, the same: done with the escape
      {"一\\p二", {T, P, P, P}},                        // waits for a click
      {"一\\p二", {P, P}, 0},                           // the same, all at once
      {"一\\w二", {C}, 0},                              // all at once: no short wait, the click wait stays
      {"一\\n二#0", {T, T, T, T, C}},
  };
  for (const Case& c : cases) {
    settings->SetMessageSpeedTBR(c.speed);
    auto e = Start(std::string(".panel 1 255\n.message 1 * * ") + c.text + "\n.wait 1000\n");
    ASSERT_GE(RunTo(*e, SEST_TYPING), 0) << c.text;
    std::vector<int> states;
    for (size_t i = 0; i < c.states.size(); ++i) {
      Pass(*e);
      states.push_back(e->GetState());
    }
    EXPECT_EQ(states, c.states) << c.text;
  }
}

// A text that ends at its voice wait is a complete message, typed or shown
// at once: it goes into the backlog whole, pauses and all, and its "\a" is
// used up with it, so the next message still waits for a click.
TEST_F(WordsTest, AMessageEndingAtItsVoiceWaitIsComplete) {
  for (const int speed : {0, 50}) {
    settings->SetMessageSpeedTBR(speed);
    settings->SetMessageSpeedRead(speed);  // the first message is read once the second has been shown
    auto e = Start(".panel 1 255\n.message 1 * * 一\\p二\\a\\v\n.message 2 * * 三\n.wait 1000\n");
    ASSERT_GE(RunTo(*e, SEST_TYPING), 0);
    bool clickWait = false;
    int passes = 0;
    for (; passes < 60 && e->GetMessageNumber() != 2; ++passes) {
      clickWait = clickWait || e->GetState() == SEST_WAITCLICK;
      if (e->GetState() == SEST_INLINE_PAUSE) {
        e->OnMouseAction(400, 500, 1);
        e->OnMouseAction(400, 500, 0);
      }
      Pass(*e);
    }
    EXPECT_FALSE(clickWait) << speed;
    EXPECT_EQ(e->GetBacklog().Count(), 1) << speed;
    if (e->GetBacklog().Count() == 1) {
      EXPECT_EQ(e->GetBacklog().Entry(0)->GetText(), "一\\p二\\a\\v") << speed;
    }
    EXPECT_GE(RunTo(*e, SEST_WAITCLICK, 20), 0) << speed;
    for (int i = 0; i < 30; ++i) Pass(*e);
    EXPECT_EQ(e->GetState(), SEST_WAITCLICK) << speed;
    EXPECT_EQ(e->GetBacklog().Count(), 2) << speed;
  }
}

TEST_F(WordsTest, ThreeChoicesAClickOnTheSecondJumpsToItsLabel) {
  auto e = Start(
      ".select 東の道:L_east 西の道:L_west 北の道:L_north\n.set fell = 1\n.label L_east\n.set went = east\n.end\n"
      ".label L_west\n.set went = west\n.end\n.label L_north\n.set went = north\n.end\n");
  ASSERT_GE(RunTo(*e, SEST_SELECT), 0);
  ASSERT_TRUE(e->Choices().Exists());
  Layer* layer = e->Choices().GetLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->priority, 80000);
  EXPECT_EQ(layer->position.x, (800 - kChoiceWidth) / 2);
  EXPECT_EQ(layer->position.y, (410 - 3 * kChoiceHeight) / 2);
  EXPECT_EQ(layer->Picture()->Height(), 3 * kChoiceHeight);
  EXPECT_EQ(e->Choices().Button(3), nullptr);
  // The caption is drawn into each choice's pictures, centred.
  const CImage* normal = e->Choices().Button(1)->GetNormalImage();
  EXPECT_NE(normal->GetPixel(kChoiceWidth / 2, kChoiceHeight / 2), normal->GetPixel(10, kChoiceHeight / 2));
  for (int i = 0; i < 20; ++i) Pass(*e);
  EXPECT_EQ(e->GetState(), SEST_SELECT);
  // A press and release on the second choice, through the GUI manager.
  const int x = layer->position.x + 150, y = layer->position.y + kChoiceHeight + 20;
  gui.OnMouseAction(x, y, true);
  gui.OnMouseAction(x, y, false);
  EXPECT_EQ(e->Choices().Chosen(), 1);
  int passes = 0;
  while (Pass(*e) && ++passes < 20) {
  }
  EXPECT_EQ(Get("went"), "west");
  EXPECT_EQ(Get("fell"), "(none)");
  EXPECT_FALSE(e->Choices().Exists());
  EXPECT_EQ(gui.Count(), 0u);
  EXPECT_EQ(list.Find(layer), list.Count());
}

TEST_F(WordsTest, HiddenChoicesCannotBePressed) {
  auto e = Start(".select 一:L_a 二:L_b\n.label L_a\n.end\n.label L_b\n.end\n");
  ASSERT_GE(RunTo(*e, SEST_SELECT), 0);
  Layer* layer = e->Choices().GetLayer();
  const int x = layer->position.x + 150, y = layer->position.y + 20;
  e->SetChoiceMenuShown(false);
  EXPECT_FALSE(layer->shown);
  gui.OnMouseAction(x, y, true);
  gui.OnMouseAction(x, y, false);
  gui.OnKeyDown(VK_RETURN);
  e->HandlerMouseClicked("SELECT0");
  EXPECT_EQ(e->Choices().Chosen(), -1);
  e->SetChoiceMenuShown(true);
  gui.OnMouseAction(x, y, true);
  gui.OnMouseAction(x, y, false);
  EXPECT_EQ(e->Choices().Chosen(), 0);
}

TEST_F(WordsTest, ASelectWithoutAValidChoiceGoesOn) {
  auto e = Start(".select nocolon alsonone\n.set after = 1\n.end\n");
  Pass(*e);
  EXPECT_EQ(e->GetState(), SEST_RUN);
  EXPECT_FALSE(e->Choices().Exists());
  EXPECT_TRUE(Logged("ScriptEngine::cmdif_Select() : "));
  Pass(*e);
  EXPECT_EQ(Get("after"), "1");
}

// At most four texts and four labels, and at least one of each; the two
// counts need not agree.
TEST_F(WordsTest, ASelectTakesOneToFourTextsAndLabels) {
  struct Case {
    size_t texts, labels;
    int choices;           // 0: refused
    const char* refusal;   // the line that says why
  };
  const Case cases[] = {
      {.texts = 4, .labels = 4, .choices = 4, .refusal = nullptr},
      {.texts = 3, .labels = 4, .choices = 3, .refusal = nullptr},
      {.texts = 5, .labels = 4, .choices = 0, .refusal = "要素数が正しくありません"},
      {.texts = 4, .labels = 5, .choices = 0, .refusal = "要素数が正しくありません"},
      {.texts = 2, .labels = 0, .choices = 0, .refusal = "選択肢がありません"},
      {.texts = 0, .labels = 2, .choices = 0, .refusal = "選択肢がありません"},
  };
  for (const Case& c : cases) {
    auto e = Start(".wait 1000\n");
    log.Clear();
    e->cmdif_Select(std::vector<std::string>(c.texts, "一"), std::vector<std::string>(c.labels, "L"));
    const bool refused = c.choices == 0;
    EXPECT_EQ(e->GetState(), refused ? SEST_RUN : SEST_SELECT) << c.texts << " " << c.labels;
    EXPECT_EQ(e->Choices().Exists(), !refused);
    EXPECT_EQ(CountLogged("ScriptEngine::cmdif_Select() : "), refused ? 1 : 0);
    if (c.refusal) {
      EXPECT_TRUE(Logged(c.refusal)) << c.texts << " " << c.labels;
    }
    EXPECT_EQ(gui.Count(), static_cast<size_t>(c.choices));
  }
}

// ".end" in a story started with the global "Wind" puts the panel away at
// once; without it the panel stays as it is.
TEST_F(WordsTest, TheEndOfAWindStoryPutsThePanelAwayAtOnce) {
  for (const bool wind : {true, false}) {
    if (wind) global.Insert("Wind", "1");
    auto e = Start(".panel 1 255\n.wait 1\n.end\n");
    global.Remove("Wind");
    int passes = 0;
    while (Pass(*e) && ++passes < 20) {
    }
    MessagePanel* panel = e->GetMessagePanel();
    EXPECT_EQ(panel->Mode(), wind ? PanelMode::kNone : PanelMode::kWindow) << wind;
    EXPECT_FALSE(panel->HasPendingChange()) << wind;
    EXPECT_EQ(e->GetContext()->GetPanelMode(), wind ? PanelMode::kNone : PanelMode::kWindow) << wind;
  }
}

// Auto: the click wait ends after "messageSpeedAutoPlay" tenths of a second,
// and not while the voice plays.
TEST_F(WordsTest, AutoAdvancesAfterTheDelayAndAfterTheVoice) {
  settings->SetMessageSpeedTBR(0);
  auto e = Start(".panel 1 255\n.message 1 * * 一\n.message 2 * * 二\n.set done = 1\n.end\n");
  e->setPlayMode(PlayMode::kAuto);
  ASSERT_GE(RunTo(*e, SEST_WAITCLICK), 0);
  int waited = RunTo(*e, SEST_TYPING, 100);
  EXPECT_GE(waited, 20);
  EXPECT_LE(waited, 23);

  // The second message with a voice that plays on past the delay.
  sound_test::SoundWorld sound;
  CVorbisPlayerManager players;
  const std::vector<uint8_t> ogg = sound_test::EncodeOgg(44100, 1, sound_test::Tone(44100, 1, 440, 0.3, 0.6));
  Entries(6, ArchiveName(6), {{"v.ogg", ogg}});
  auto f = Start(".panel 1 255\n.message 1 * * 一\n.set done = 1\n.end\n", &players);
  f->setPlayMode(PlayMode::kAuto);
  ASSERT_GE(RunTo(*f, SEST_WAITCLICK), 0);
  // The voice starts while the click wait stands.
  ASSERT_TRUE(f->PlayVoice("v.ogg"));
  const int slot = f->Sound().Slot(SoundChannel::kVoice);
  ASSERT_GE(slot, 0);
  for (int i = 0; i < 40; ++i) Pass(*f);
  EXPECT_EQ(f->GetState(), SEST_WAITCLICK);  // the delay has passed, the voice plays
  sound.Listen(1.5);
  for (int i = 0; i < 200 && players.GetPlayer(slot) && players.GetPlayer(slot)->GetState() != 0; ++i) sound.Listen(0.1);
  Pass(*f);
  Pass(*f);
  EXPECT_EQ(Get("done"), "1");
}

// The voice test reads the slot only: the frame is stepped once per pass.
TEST_F(WordsTest, AutoModeStepsTheFrameOncePerPass) {
  settings->SetMessageSpeedTBR(0);
  auto e = Start(".panel 1 255\n.message 1 * * 一\n.wait 1000\n");
  e->setPlayMode(PlayMode::kAuto);
  settings->SetMessageSpeedAutoPlay(100);
  ASSERT_GE(RunTo(*e, SEST_WAITCLICK), 0);
  int effects = 0;
  e->RunScreenEffect(std::make_unique<CountingEffect>(&effects));
  for (int i = 0; i < 10; ++i) Pass(*e);
  EXPECT_EQ(effects, 10);
}

TEST_F(WordsTest, SkipModePassesReadMessagesAndStopsAtAnUnreadOne) {
  auto e = Start(".panel 1 255\n.message 1 * * 一\n.message 2 * * 二\n.message 3 * * 三\n.end\n");
  e->GetPool()->SetReadMark(1, true);
  e->GetPool()->SetReadMark(2, true);
  e->setPlayMode(PlayMode::kSkip);
  ASSERT_GE(RunTo(*e, SEST_TYPING, 20), 0);
  EXPECT_EQ(e->GetMessageNumber(), 3);
  EXPECT_EQ(e->GetPlayMode(), PlayMode::kNormal);
  EXPECT_TRUE(e->GetPool()->IsRead(2));

  // A read message skipped is laid out whole at once, pauses and all, goes
  // whole into the backlog, and leaves no speaker whose face would move.
  auto f = Start(".panel 1 255\n.message 1 * 灯里 一\\p二三\n.wait 1000\n");
  f->GetPool()->SetReadMark(1, true);
  f->setPlayMode(PlayMode::kSkip);
  ASSERT_GE(RunTo(*f, SEST_WAIT, 20), 0);
  EXPECT_EQ(TypedBytes(*f), 8u);
  ASSERT_EQ(f->GetBacklog().Count(), 1);
  EXPECT_EQ(f->GetBacklog().Entry(0)->GetText(), "一\\p二三");
  EXPECT_EQ(*f->GetSpeakerKey(), "");
}

TEST_F(WordsTest, CtrlSkipsUnlessTheScriptForbidsItOrItWasHeldAtActivation) {
  struct Case {
    const char* pragma;
    bool heldAtActivation;
    bool skips;
  };
  const Case cases[] = {{"", false, true}, {".pragma skip_disable\n", false, false}, {"", true, false}};
  for (const Case& c : cases) {
    window.keysDown = {VK_CONTROL};
    ctrlHeldAtActivation = c.heldAtActivation;
    auto e = Start(std::string(".panel 1 255\n") + c.pragma + ".message 1 * * 一二\n.message 2 * * 三\n.set end = 1\n.end\n");
    int passes = 0;
    local.Remove("end");
    while (Pass(*e) && ++passes < 30) {
    }
    EXPECT_EQ(Get("end") == "1", c.skips) << c.pragma << c.heldAtActivation;
  }
  window.keysDown.clear();
  ctrlHeldAtActivation = false;
}

// What each input does in each state: a table of (state, mode, panel hidden,
// input) -> (result, clicked, state, play mode, panel shown, backlog asked).
TEST_F(WordsTest, InputByState) {
  enum Input { kPress, kEnter, kSpace, kWheelToward, kWheelAway, kRight, kPanic, kOther };
  constexpr PlayMode kNone = PlayMode::kNormal, kAuto = PlayMode::kAuto, kSkip = PlayMode::kSkip;
  struct Case {
    int state;
    PlayMode mode;
    bool hidden;
    Input input;
    bool result, clicked;
    int stateAfter;
    PlayMode modeAfter;
    bool shownAfter, backlog;
  };
  const Case cases[] = {
      {SEST_WAITCLICK, kNone, false, kPress, true, true, SEST_WAITCLICK, kNone, true, false},
      {SEST_WAITCLICK, kNone, false, kEnter, true, true, SEST_WAITCLICK, kNone, true, false},
      {SEST_WAITCLICK, kNone, false, kSpace, true, false, SEST_WAITCLICK, kNone, false, false},
      {SEST_WAITCLICK, kNone, true, kPress, true, false, SEST_WAITCLICK, kNone, true, false},   // only shows the panel
      {SEST_WAITCLICK, kNone, true, kEnter, true, false, SEST_WAITCLICK, kNone, true, false},
      {SEST_WAITCLICK, kNone, false, kWheelToward, true, true, SEST_WAITCLICK, kNone, true, false},
      {SEST_WAITCLICK, kNone, false, kWheelAway, true, false, SEST_WAITCLICK, kNone, true, true},
      {SEST_WAITCLICK, kNone, false, kRight, false, false, SEST_WAITCLICK, kNone, true, false},
      {SEST_WAITCLICK, kNone, false, kOther, false, false, SEST_WAITCLICK, kNone, true, false},
      {SEST_WAITCLICK, kAuto, false, kPress, true, false, SEST_WAITCLICK, kNone, true, false},  // ends auto only
      {SEST_WAITCLICK, kAuto, false, kEnter, true, false, SEST_WAITCLICK, kNone, true, false},
      {SEST_WAITCLICK, kSkip, false, kSpace, true, false, SEST_WAITCLICK, kNone, true, false},
      {SEST_WAITCLICK, kSkip, false, kRight, true, false, SEST_WAITCLICK, kNone, true, false},  // Escape
      {SEST_WAITCLICK, kAuto, false, kPanic, true, false, SEST_WAITCLICK, kNone, true, false},
      {SEST_INLINE_PAUSE, kNone, false, kPress, true, true, SEST_INLINE_PAUSE, kNone, true, false},
      {SEST_INLINE_PAUSE, kNone, false, kSpace, true, false, SEST_INLINE_PAUSE, kNone, false, false},
      {SEST_TYPING, kNone, false, kPress, true, true, SEST_TYPING, kNone, true, false},
      {SEST_TYPING, kNone, false, kEnter, true, true, SEST_TYPING, kNone, true, false},
      {SEST_TYPING, kNone, false, kSpace, false, false, SEST_TYPING, kNone, true, false},
      {SEST_PANEL_CHANGE, kNone, false, kPress, true, false, SEST_PANEL_FINISH, kNone, true, false},
      {SEST_PANEL_CHANGE, kNone, false, kEnter, true, false, SEST_PANEL_FINISH, kNone, true, false},
      {SEST_SELECT, kNone, false, kWheelToward, true, false, SEST_SELECT, kNone, true, false},  // no Enter at a choice
      {SEST_SELECT, kNone, false, kEnter, true, true, SEST_SELECT, kNone, true, false},
  };
  int row = 0;
  for (const Case& c : cases) {
    auto e = Start(".panel 1 255\n.wait 1000\n");
    ASSERT_GE(RunTo(*e, SEST_WAIT), 0);
    e->SetState(c.state);
    e->setPlayMode(c.mode);
    if (c.hidden) e->GetMessagePanel()->SetVisible(false);
    bool result = true;
    switch (c.input) {
      case kPress: e->OnMouseAction(100, 100, 1); break;
      case kEnter: result = e->OnKeyDown(VK_RETURN, 0); break;
      case kSpace: result = e->OnKeyDown(VK_SPACE, 0); break;
      case kWheelToward: e->OnMouseWheel(0, 0, -120); break;
      case kWheelAway: e->OnMouseWheel(0, 0, 120); break;
      case kRight: result = e->OnRButtonClicked(); break;
      case kPanic: e->OnPanicKeyDown(); break;
      case kOther: result = e->OnKeyDown('X', 0); break;
    }
    EXPECT_EQ(result, c.result) << "row " << row;
    EXPECT_EQ(e->Requests().Clicked(), c.clicked) << "row " << row;
    EXPECT_EQ(e->GetState(), c.stateAfter) << "row " << row;
    EXPECT_EQ(e->GetPlayMode(), c.modeAfter) << "row " << row;
    EXPECT_EQ(e->IsMessagePanelVisible(), c.shownAfter) << "row " << row;
    EXPECT_EQ(e->Requests().BacklogAsked(), c.backlog) << "row " << row;
    ++row;
  }
}

TEST_F(WordsTest, PanelButtonsAndMenuCodesSwitchModes) {
  settings->SetPlayMode(true);  // the small panel's fourth button is auto
  struct Case {
    const char* id;
    bool wind;
    PlayMode modeBefore, modeAfter;
    const char* line;
  };
  const Case cases[] = {
      {"button03", false, PlayMode::kNormal, PlayMode::kSkip, "SKIP\n"},
      {"button03", false, PlayMode::kSkip, PlayMode::kNormal, "SKIP\n"},
      {"button03", true, PlayMode::kNormal, PlayMode::kAuto, "WIND : AUTO\n"},
      {"button03", true, PlayMode::kAuto, PlayMode::kNormal, "WIND : AUTO\n"},
      {"button02", false, PlayMode::kNormal, PlayMode::kNormal, "LOG\n"},
      {"SELECT9", false, PlayMode::kAuto, PlayMode::kAuto, "ScriptEngine::HandlerMouseClicked( SELECT9 ) is called.\n"},
  };
  for (const Case& c : cases) {
    if (c.wind) global.Insert("Wind", "1");
    auto e = Start(".panel 10 255\n.wait 1000\n");
    global.Remove("Wind");
    ASSERT_GE(RunTo(*e, SEST_WAIT), 0);
    e->setPlayMode(c.modeBefore);
    log.Clear();
    e->HandlerMouseClicked(c.id);
    EXPECT_EQ(e->GetPlayMode(), c.modeAfter) << c.id;
    EXPECT_TRUE(Logged(c.line)) << c.id;
  }
  // The menu bar's auto-or-skip code follows the setting; again changes nothing.
  auto e = Start(".wait 1000\n");
  e->OnGameMenuClicked(GameCommand::kAutoOrSkip);
  EXPECT_EQ(e->GetPlayMode(), PlayMode::kAuto);
  e->OnGameMenuClicked(GameCommand::kAutoOrSkip);
  EXPECT_EQ(e->GetPlayMode(), PlayMode::kAuto);
  e->OnGameMenuClicked(GameCommand::kSkipToggle);  // the popup's skip in auto mode: straight to skip
  EXPECT_EQ(e->GetPlayMode(), PlayMode::kSkip);
  e->OnGameMenuOpenRequest();
  EXPECT_EQ(e->GetPlayMode(), PlayMode::kNormal);
}

// The panel's mode change fades in 256 / step ticks, a click finishes it,
// an unknown mode changes nothing, and the context records the mode.
TEST_F(WordsTest, PanelModesCrossFadeAndAreRecorded) {
  auto e = Start(".panel 1\n.debug a\n.panel 2 32\n.debug b\n.panel 7\n.panel 3\n.debug c\n.panel 10\n.wait 1000\n");
  EXPECT_FALSE(e->IsContextFlagSet());  // no panel yet: nothing to hide
  Pass(*e);
  EXPECT_TRUE(e->IsContextFlagSet());
  EXPECT_EQ(e->GetState(), SEST_PANEL_CHANGE);
  MessagePanel* panel = e->GetMessagePanel();
  ASSERT_GE(RunTo(*e, SEST_RUN), 15);  // 256 / 16 ticks
  EXPECT_EQ(panel->Mode(), PanelMode::kWindow);
  EXPECT_FALSE(panel->HasPendingChange());
  EXPECT_EQ(e->GetContext()->panelMode, 1);
  Pass(*e);  // .panel 2 32
  EXPECT_EQ(e->GetState(), SEST_PANEL_CHANGE);
  Layer* fresh = panel->NewPanelLayer();
  ASSERT_NE(fresh, nullptr);
  Pass(*e);
  Pass(*e);
  EXPECT_EQ(fresh->alpha, 64);
  EXPECT_EQ(panel->PanelLayer()->alpha, 255 - 64);
  ASSERT_GE(RunTo(*e, SEST_RUN), 0);
  EXPECT_EQ(panel->Mode(), PanelMode::kPage);
  Pass(*e);  // .panel 7 is refused
  EXPECT_EQ(e->GetState(), SEST_RUN);
  EXPECT_EQ(panel->Mode(), PanelMode::kPage);
  EXPECT_EQ(e->GetContext()->panelMode, 2);
  Pass(*e);  // .panel 3, finished by a click
  EXPECT_EQ(e->GetState(), SEST_PANEL_CHANGE);
  e->OnMouseAction(1, 1, 1);
  EXPECT_EQ(e->GetState(), SEST_PANEL_FINISH);
  Pass(*e);
  EXPECT_EQ(panel->Mode(), PanelMode::kBands);
  EXPECT_FALSE(panel->HasPendingChange());
  ASSERT_GE(RunTo(*e, SEST_WAIT), 0);
  EXPECT_EQ(panel->Mode(), PanelMode::kSmallWindow);
  EXPECT_EQ(gui.Count(), 5u);  // the small panel's buttons
}

// The popup's story items through the scene: hide, auto and skip with their ticks.
TEST_F(WordsTest, PopupStoryItemsHideThePanelAndTickTheModes) {
  Scripts({{"test.sc", ".panel 1 255\n.wait 1000\n"}});
  systemVariables = &global;
  storyVariables = &local;
  auto* g = new SceneGame();
  nextScene = g;
  SceneProc();
  ASSERT_EQ(currentScene, g);
  for (int i = 0; i < 5; ++i) {
    SceneProc();
    timer.Advance(10);
  }
  auto items = [&] {
    platform::PopupMenu menu, game;
    g->BuildGameMenu(&menu, &game);
    std::vector<std::string> out;
    for (int i = 0; i < 3; ++i) {
      const auto& it = menu.Items()[i];
      out.push_back(it.text + (it.greyed ? " grey" : "") + (it.checked ? " tick" : ""));
    }
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(items(), (V{"メッセージパネルを隠す (&H)", "オートプレイ (&A)", "スキップ (&K)"}));
  g->OnPopupMenuSelected("hideMessage");
  EXPECT_FALSE(g->GetEngine()->IsMessagePanelVisible());
  EXPECT_EQ(items()[0], "メッセージパネルを表示 (&H)");
  g->OnPopupMenuSelected("auto");
  EXPECT_TRUE(g->GetEngine()->IsMessagePanelVisible());
  EXPECT_EQ(items(), (V{"メッセージパネルを隠す (&H)", "オートプレイ (&A) tick", "スキップ (&K)"}));
  g->OnPopupMenuSelected("skip");
  EXPECT_EQ(items(), (V{"メッセージパネルを隠す (&H)", "オートプレイ (&A)", "スキップ (&K) tick"}));
  g->OnPopupMenuSelected("hideMessage");  // ends skip, hides
  EXPECT_EQ(g->GetEngine()->GetPlayMode(), PlayMode::kNormal);
  EXPECT_FALSE(g->GetEngine()->IsMessagePanelVisible());
  ResetSceneDriver();
  systemVariables = nullptr;
  storyVariables = nullptr;
}

}  // namespace

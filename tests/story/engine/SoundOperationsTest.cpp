// The engine's music, effects and voices heard through the headless mixer:
// each sound is a tone of its own, so what the mix holds at a moment says
// which players run. Scripts go through the real commands and player manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/headless/HeadlessWindow.h"
#include "runtime/base/CMultimediaTimer.h"
#include "runtime/base/Clocks.h"
#include "runtime/display/LayerList.h"
#include "runtime/display/MainWindow.h"
#include "runtime/frame/quillmoFD.h"
#include "runtime/gui/GUIManager.h"
#include "runtime/sound/CVorbisPlayerManager.h"
#include "runtime/sound/SoundLevelMeter.h"
#include "runtime/sound/SoundStreamBuffer.h"
#include "runtime/sound/VorbisStream.h"
#include "runtime/stores/Parameters.h"
#include "runtime/stores/quillmoFDParameters.h"
#include "story/engine/ScriptEngine.h"
#include "story/stage/MouthAnimater.h"
#include "tests/runtime/text/SyntheticGlyphSource.h"
#include "tests/story/EngineScreenTest.h"
#include "tests/story/StoryFixture.h"
#include "tests/story/message/PanelFixture.h"
#include "tests/support/SoundTestSupport.h"

namespace {

using namespace sound_test;

// The tones: music intro and loop, the two effects, two voices.
constexpr double kIntro = 300, kLoop = 500, kWind = 700, kDoor = 1100, kAyu = 1500, kYu = 1900, kOther = 2300;


class SoundOperations : public EngineScreenTest {
 protected:
  void SetUp() override {
    ScriptArchiveTest::SetUp();
    PutPanelPictures();
    Entries(5, ArchiveName(5), {{"a.ogg", Music(kIntro, 0.5)}, {"b.ogg", Music(kLoop, 0.5)}});
    Entries(6, ArchiveName(6), {{"ay01.ogg", Voice(kAyu, 0.6)}, {"yu01.ogg", Voice(kYu, 0.6)},
                                {"v", Voice(kOther, 0.3)}, {"bad.ogg", {'n', 'o', 't', ' ', 'o', 'g', 'g'}}});
    Entries(7, ArchiveName(7), {{"wind.ogg", Effect(kWind, 0.4)}, {"door.ogg", Effect(kDoor, 0.3)}});
    Entries(8, ArchiveName(8), {{"wind.ogg", Effect(kWind, 0.4)}, {"door.ogg", Effect(kDoor, 0.3)}});
    SetUpScreen();
    settings->SetMessageSpeedTBR(0);
    settings->SetMessageSpeedRead(0);
  }
  void TearDown() override {
    engine.reset();
    players.StopAll();
    TearDownScreen();
    ScriptArchiveTest::TearDown();
  }
  static std::vector<uint8_t> Music(double f, double s) { return EncodeOgg(44100, 2, Tone(44100, 2, f, 0.25, s)); }
  static std::vector<uint8_t> Effect(double f, double s) { return EncodeOgg(22050, 2, Tone(22050, 2, f, 0.25, s)); }
  static std::vector<uint8_t> Voice(double f, double s) { return EncodeOgg(44100, 1, Tone(44100, 1, f, 0.25, s)); }

  ScriptEngine& Start(const std::string& script) {
    Scripts({{"test.sc", script}});
    engine = std::make_unique<ScriptEngine>(&global, &local, &players, &gui, false);
    EXPECT_TRUE(engine->LoadScript("test.sc"));
    return *engine;
  }
  // Runs the script up to its first wait (or its end).
  void RunToWait() {
    for (int n = 0; n < 100 && engine->GetState() != SEST_WAIT; ++n)
      if (!Pass()) return;
  }
  bool Pass() {
    const bool goOn = engine->Exec(-1);
    timer.Advance(10);
    return goOn;
  }
  // Strength of one frequency in the left channel over [from, to) seconds
  // of a rendering (Goertzel), relative to a full-scale sine.
  static double Strength(const std::vector<int16_t>& stereo, double frequency, double from, double to) {
    const std::vector<int16_t> left = Channel(stereo, 0);
    const size_t a = static_cast<size_t>(from * 44100), b = std::min(left.size(), static_cast<size_t>(to * 44100));
    const double w = 2 * M_PI * frequency / 44100;
    double s1 = 0, s2 = 0;
    for (size_t i = a; i < b; ++i) {
      const double s = left[i] / 32768.0 + 2 * std::cos(w) * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return 2 * std::sqrt(power) / static_cast<double>(b - a);
  }
  static bool Heard(const std::vector<int16_t>& mix, double f, double from, double to) {
    return Strength(mix, f, from, to) > 0.02;
  }
  int PlaysStarted() const { return CountLogged("CVorbisPlayerManager::newPlayer() returns"); }
  // The bytes of the message the panel's drawer has read so far.
  size_t TypedBytes() const { return engine->GetMessagePanel()->TextDrawer().ReadOffset(); }
  std::string Get(const char* name) {
    std::string v;
    return local.Get(name, v) == 0 ? v : "(none)";
  }
  void Click() {
    engine->OnMouseAction(400, 500, 1);
    engine->OnMouseAction(400, 500, 0);
  }
  // Passes while the voice is heard, until the engine leaves the voice wait.
  // A decoder thread held back by a loaded machine leaves gaps in what is
  // heard, so the end may come later than the voice is long, but it comes.
  // A decoder thread held back by a loaded machine leaves gaps in what is
  // heard, so the voice's end may come after many times its length of sound:
  // the bound is the clock's, not the sound's.
  void HearTheVoiceOut() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (engine->GetState() == SEST_INLINE_WAITVOICE && std::chrono::steady_clock::now() < until) {
      world.Listen(0.05);
      Pass();
    }
  }

  SoundWorld world;
  CVorbisPlayerManager players;
  std::unique_ptr<ScriptEngine> engine;

};

// Music "a:b" repeated, a looping and a one-shot effect on the two channels,
// a voice whose character is switched off and one that plays.
TEST_F(SoundOperations, AScriptsSoundsAreHeardAsItsCommandsSay) {
  settings->SetVoiceEnabled("yu", false);
  ScriptEngine& e = Start(
      ".playBGM a.ogg:b.ogg 0 0\n.playBGM a.ogg:b.ogg\n.playSE wind.ogg true 0 0\n.playSE2 door.ogg f 0 0\n"
      ".playVoice yu01.ogg\n.playVoice ay01.ogg\n.wait 1000\n");
  RunToWait();
  EXPECT_EQ(PlaysStarted(), 4);  // music once, two effects, one voice
  EXPECT_EQ(e.GetContext()->bgmFilename, "a.ogg:b.ogg");
  EXPECT_EQ(e.GetContext()->se1Filename, "wind.ogg");
  EXPECT_EQ(e.GetContext()->se2Filename, "");  // a one-shot is not recorded
  const int se2 = e.Sound().Slot(SoundChannel::kEffect2);
  ASSERT_GE(se2, 0);

  const std::vector<int16_t> mix = world.Listen(1.4);
  EXPECT_TRUE(Heard(mix, kIntro, 0.05, 0.4));
  EXPECT_FALSE(Heard(mix, kLoop, 0.05, 0.4));
  EXPECT_TRUE(Heard(mix, kLoop, 0.8, 1.3));
  EXPECT_FALSE(Heard(mix, kIntro, 0.8, 1.3));
  EXPECT_TRUE(Heard(mix, kWind, 0.05, 0.3));
  EXPECT_TRUE(Heard(mix, kWind, 0.8, 1.3));  // the looping effect goes on
  EXPECT_TRUE(Heard(mix, kDoor, 0.05, 0.25));
  EXPECT_FALSE(Heard(mix, kDoor, 0.8, 1.3));  // the one-shot has ended
  EXPECT_TRUE(Heard(mix, kAyu, 0.05, 0.5));
  EXPECT_FALSE(Heard(mix, kAyu, 0.9, 1.3));
  EXPECT_FALSE(Heard(mix, kYu, 0.0, 1.3));  // switched off
  players.Collect();
  EXPECT_EQ(players.GetPlayer(se2), nullptr);
}

// Looping effects survive a repeat; a one-shot restarts; an empty name ends
// only its own channel.
TEST_F(SoundOperations, EffectChannelsAreIndependent) {
  ScriptEngine& e = Start(".wait 1000\n");
  e.cmdif_PlaySE("wind.ogg", true, 0, 0);
  e.cmdif_PlaySE2("wind.ogg", true, 0, 0);
  const int first = e.Sound().Slot(SoundChannel::kEffect1), second = e.Sound().Slot(SoundChannel::kEffect2);
  e.cmdif_PlaySE("wind.ogg", true, 0, 0);
  EXPECT_EQ(e.Sound().Slot(SoundChannel::kEffect1), first);
  EXPECT_EQ(PlaysStarted(), 2);
  e.cmdif_PlaySE2("door.ogg", false, 0, 0);
  e.cmdif_PlaySE2("door.ogg", false, 0, 0);  // the context holds "", so it starts again
  EXPECT_EQ(PlaysStarted(), 4);
  EXPECT_NE(e.Sound().Slot(SoundChannel::kEffect2), second);
  e.cmdif_PlaySE2("", false, 0, 0);
  EXPECT_LT(e.Sound().Slot(SoundChannel::kEffect2), 0);
  EXPECT_EQ(e.Sound().Slot(SoundChannel::kEffect1), first);
  const std::vector<int16_t> mix = world.Listen(0.5);
  EXPECT_TRUE(Heard(mix, kWind, 0.05, 0.45));
  EXPECT_FALSE(Heard(mix, kDoor, 0.05, 0.45));
}

// A channel's number outlives its sound: once the slot holds another sound,
// the channel must leave that sound alone.
TEST_F(SoundOperations, AChannelNeverStopsTheSoundThatGotItsSlot) {
  ScriptEngine& e = Start(".wait 1000\n");
  e.cmdif_PlaySE("door.ogg", false, 0, 0);
  const int stale = e.Sound().Slot(SoundChannel::kEffect1);
  ASSERT_EQ(stale, 1);
  // Every other slot taken, so the door's slot is the next one handed out.
  for (int i = 0; i < CVorbisPlayerManager::kSlotCount - 1; ++i)
    ASSERT_GE(players.Play(7, "wind.ogg", 22050, 2, true, 100, nullptr), 0);
  for (int i = 0; i < 200 && !players.GetPlayer(stale)->IsFinished(); ++i) world.Listen(0.05);
  players.Collect();
  ASSERT_EQ(players.GetPlayer(stale), nullptr);
  e.cmdif_PlayBGM("b.ogg", 0, 0);
  ASSERT_EQ(e.Sound().Slot(SoundChannel::kMusic), stale);
  e.cmdif_PlaySE("door.ogg", false, 0, 0);  // no slot free: refused, and the music plays on
  VorbisStream* music = players.GetPlayer(stale);
  ASSERT_NE(music, nullptr);
  EXPECT_FALSE(music->IsFinished());
  EXPECT_EQ(music->GetState(), VorbisStream::kPlaying);
  EXPECT_TRUE(Logged("ScriptEngine::cmdif_PlaySE() : door.ogg cannot be played."));
  e.cmdif_PlayBGM("b.ogg", 1, 1);
  EXPECT_EQ(e.Sound().Slot(SoundChannel::kMusic), stale);  // the same music is not restarted
}

// Fade-in n raises n points every 20 ms from silence; fade-out n lowers one
// point every n ticks; FadeoutSE one point every 2 ticks. The fades run on
// the decoder threads, so only their pace against the ticks is exact.
TEST_F(SoundOperations, FadesNeverRunAheadOfTheirTicks) {
  ScriptEngine& e = Start(".wait 1000\n");
  auto listen = [this](int ticks) {
    for (int i = 0; i < ticks / 2; ++i) {
      world.Listen(0.02);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  e.cmdif_PlayBGM("b.ogg", 5, 0);
  VorbisStream* music = players.GetPlayer(e.Sound().Slot(SoundChannel::kMusic));
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->GetState(), VorbisStream::kFadingIn);
  EXPECT_LT(music->GetSoundBuffer()->GetVolume(), 50);
  const uint32_t start = frameTick.load();
  for (int i = 0; i < 500 && music->GetState() != VorbisStream::kPlaying; ++i) listen(2);
  EXPECT_EQ(music->GetState(), VorbisStream::kPlaying);
  EXPECT_EQ(music->GetSoundBuffer()->GetVolume(), 100);
  EXPECT_GE(frameTick.load() - start, 38u);  // 20 steps, the first at once

  e.cmdif_PlaySE("wind.ogg", true, 0, 0);
  VorbisStream* wind = players.GetPlayer(e.Sound().Slot(SoundChannel::kEffect1));
  ASSERT_NE(wind, nullptr);
  e.cmdif_PlayBGM("", 0, 10);  // one point every 100 ms
  e.FadeoutSE();               // one point every 20 ms
  EXPECT_EQ(e.GetContext()->bgmFilename, "");
  EXPECT_EQ(e.GetContext()->se1Filename, "wind.ogg");  // kept for the replay
  EXPECT_LT(e.Sound().Slot(SoundChannel::kMusic), 0);
  EXPECT_LT(e.Sound().Slot(SoundChannel::kEffect1), 0);
  listen(100);
  EXPECT_EQ(music->GetState(), VorbisStream::kFadingOut);
  EXPECT_GE(music->GetSoundBuffer()->GetVolume(), 89);
  EXPECT_LT(music->GetSoundBuffer()->GetVolume(), 100);
  EXPECT_GE(wind->GetSoundBuffer()->GetVolume(), 49);
  EXPECT_LT(wind->GetSoundBuffer()->GetVolume(), music->GetSoundBuffer()->GetVolume());
}

TEST_F(SoundOperations, MusicStoppedByAFadeStartsAnewWithTheSameName) {
  ScriptEngine& e = Start(".wait 1000\n");
  e.cmdif_PlayBGM("b.ogg", 0, 0);
  e.FadeoutBGM();
  e.cmdif_PlayBGM("b.ogg", 0, 0);
  EXPECT_EQ(PlaysStarted(), 2);
  EXPECT_GE(e.Sound().Slot(SoundChannel::kMusic), 0);
}

// Muted kinds record their names but play nothing.
TEST_F(SoundOperations, MutedKindsRecordButDoNotPlay) {
  settings->SetMuteBGM(true);
  settings->SetMuteSE(true);
  ScriptEngine& e = Start(".wait 1000\n");
  e.cmdif_PlayBGM("b.ogg", 0, 0);
  e.cmdif_PlaySE("wind.ogg", true, 0, 0);
  EXPECT_EQ(PlaysStarted(), 0);
  EXPECT_EQ(e.GetContext()->bgmFilename, "b.ogg");
  EXPECT_EQ(e.GetContext()->se1Filename, "wind.ogg");
}

// The first two bytes of a voice name pick the character's switch; unknown
// codes share the switch of the other characters.
TEST_F(SoundOperations, VoiceSwitchesByCharacter) {
  struct Row {
    const char* name;
    const char* off;  // the switch turned off, or none
    bool mute;
    bool result;
    bool plays;
  };
  const Row rows[] = {
      {"yu01.ogg", nullptr, false, true, true},  {"yu01.ogg", "yu", false, false, false},
      {"ay01.ogg", "yu", false, true, true},     {"ay01.ogg", "ot", false, false, false},
      {"v", "ot", false, true, true},  // one byte: no switch is looked at
      {"yu01.ogg", nullptr, true, true, false},  {"", nullptr, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + (r.off ? std::string(" off:") + r.off : "") + (r.mute ? " muted" : ""));
    settings->SetVoiceEnabled("yu", true);
    settings->SetVoiceEnabled("ot", true);
    if (r.off) settings->SetVoiceEnabled(r.off, false);
    settings->SetMuteVoice(r.mute);
    ScriptEngine& e = Start(".wait 1000\n");
    EXPECT_EQ(e.PlayVoice(r.name), r.result);
    EXPECT_EQ(e.Sound().Slot(SoundChannel::kVoice) >= 0, r.plays);
    e.StopVoice();
    EXPECT_LT(e.Sound().Slot(SoundChannel::kVoice), 0);
    players.Collect();
  }
}

// "\v" holds the text until the voice has been heard to its end.
TEST_F(SoundOperations, AnInlineVoiceWaitEndsWithTheVoice) {
  settings->SetMessageSpeedTBR(50);
  ScriptEngine& e = Start(".panel 1 255\n.message 1 ay01.ogg * 一\\v二\n.wait 1000\n");
  for (int n = 0; n < 50 && e.GetState() != SEST_INLINE_WAITVOICE; ++n) Pass();
  ASSERT_EQ(e.GetState(), SEST_INLINE_WAITVOICE);
  ASSERT_GE(e.Sound().Slot(SoundChannel::kVoice), 0);
  double heard = 0;
  // A decoder thread held back by a loaded machine leaves gaps in what is
  // heard, so the end may come later than 0.6 s of sound, but it comes.
  while (heard < 10.0 && e.GetState() == SEST_INLINE_WAITVOICE) {
    world.Listen(0.05);
    heard += 0.05;
    Pass();
  }
  EXPECT_NE(e.GetState(), SEST_INLINE_WAITVOICE);
  EXPECT_LT(e.Sound().Slot(SoundChannel::kVoice), 0);
  EXPECT_GE(heard, 0.55);  // not before the voice's 0.6 s have been heard
  EXPECT_LE(heard, 5.0);
}

// "\v" holds the rest of the text until the voice has been heard out, typed
// or shown at once alike. Only a "\v" that ends the text ends the message
// with the voice: the story then goes on without a click wait.
TEST_F(SoundOperations, AVoiceWaitHoldsTheRestOfTheTextAndOnlyAtItsEndSkipsTheClickWait) {
  const int C = SEST_WAITCLICK, P = SEST_INLINE_PAUSE, N = SEST_WAIT;  // N: the next command ran
  struct Case {
    int speed;          // "messageSpeedTBR": below 5 a text comes at once, 50 types a glyph every 10 ticks
    const char* text;
    int then;           // where the rest of the text leads once the voice has ended
    size_t typed;       // bytes of the text read by then
    bool autoMode = false;
  };
  const Case cases[] = {
      {.speed = 0, .text = "一\\v二", .then = C, .typed = 6},
      {.speed = 50, .text = "一\\v二", .then = C, .typed = 6},
      {.speed = 0, .text = "一\\v", .then = N, .typed = 4},
      {.speed = 50, .text = "一\\v", .then = N, .typed = 4},
      // The voice has ended: a second wait holds nothing.
      {.speed = 0, .text = "一\\v二\\v三", .then = C, .typed = 10},
      {.speed = 50, .text = "一\\v二\\v三", .then = C, .typed = 10},
      {.speed = 0, .text = "一\\v二\\v", .then = N, .typed = 8},
      {.speed = 50, .text = "一\\v二\\v", .then = N, .typed = 8},
      {.speed = 0, .text = "一\\v二\\p三", .then = P, .typed = 8},
      {.speed = 50, .text = "一\\v二\\p三", .then = P, .typed = 8},
      {.speed = 0, .text = "一\\v二\\a", .then = N, .typed = 8},
      // Auto mode: the click wait after the voice still lasts its 0.2 s.
      {.speed = 0, .text = "一\\v二", .then = C, .typed = 6, .autoMode = true},
      {.speed = 50, .text = "一\\v二", .then = C, .typed = 6, .autoMode = true},
  };
  settings->SetMessageSpeedAutoPlay(2);  // tenths of a second
  for (const Case& c : cases) {
    const std::string what = std::string(c.text) + " at " + std::to_string(c.speed) + (c.autoMode ? " auto" : "");
    settings->SetMessageSpeedTBR(c.speed);
    ScriptEngine& e = Start(std::string(".panel 1 255\n.message 1 ay01.ogg * ") + c.text + "\n.wait 1000\n");
    if (c.autoMode) e.setPlayMode(PlayMode::kAuto);
    if (RunTo(e, SEST_INLINE_WAITVOICE, 60) < 0) {
      ADD_FAILURE() << "no voice wait: " << what;
      continue;
    }
    // Unheard, the voice holds the text: "一" and the escape read, nothing behind them.
    for (int i = 0; i < 20; ++i) Pass();
    EXPECT_EQ(e.GetState(), SEST_INLINE_WAITVOICE) << what;
    EXPECT_EQ(TypedBytes(), 4u) << what;
    HearTheVoiceOut();
    ASSERT_NE(e.GetState(), SEST_INLINE_WAITVOICE) << what;
    bool clickWait = false;
    for (int i = 0; i < 40 && e.GetState() != c.then; ++i) {
      clickWait = clickWait || e.GetState() == C;
      Pass();
    }
    EXPECT_EQ(e.GetState(), c.then) << what;
    EXPECT_EQ(TypedBytes(), c.typed) << what;
    if (c.then == N) {
      EXPECT_FALSE(clickWait) << what;
      EXPECT_EQ(e.GetBacklog().Count(), 1) << what;
      if (e.GetBacklog().Count() == 1) {
        EXPECT_EQ(e.GetBacklog().Entry(0)->GetText(), c.text) << what;
      }
    }
    if (c.then != C) continue;
    if (c.autoMode) {
      const int waited = RunTo(e, N, 100);
      EXPECT_GE(waited, 20) << what;
      EXPECT_LE(waited, 23) << what;
      continue;
    }
    for (int i = 0; i < 30; ++i) Pass();
    EXPECT_EQ(e.GetState(), C) << what;
    Click();
    EXPECT_GE(RunTo(e, N, 3), 0) << what;
  }
}

// A click or Enter during the voice wait does not cut the voice short; once
// it has ended, the rest of the text comes at once and its click wait
// follows. At a text's end the click stands for the next text, which then
// comes at once. A click while the text is typed completes it up to the
// voice wait only; so does the menu bar's wish to open, which lasts until
// the text is done, so the rest after the voice comes at once. Ctrl ends the
// wait and skips on.
TEST_F(SoundOperations, InputDuringAVoiceWait) {
  const int V = SEST_INLINE_WAITVOICE;
  enum class Input : uint8_t { kClick, kEnter, kClickWhileTyping, kMenuBarWhileTyping };
  enum class After : uint8_t { kClickWait, kNextTextAtOnce, kTypedOn };
  struct Case {
    int speed;
    const char* text;
    Input input;
    size_t held;   // bytes read while the voice is held
    After after;   // what the pass in which the voice ends leads to
  };
  const Case cases[] = {
      {50, "一\\v二三四", Input::kClick, 4, After::kClickWait},
      {0, "一\\v二三四", Input::kClick, 4, After::kClickWait},
      {50, "一\\v二三四", Input::kEnter, 4, After::kClickWait},
      {50, "一\\v", Input::kClick, 4, After::kNextTextAtOnce},
      {0, "一\\v", Input::kClick, 4, After::kNextTextAtOnce},
      {50, "一二\\v三四", Input::kClickWhileTyping, 6, After::kTypedOn},
      {50, "一二\\v三四", Input::kMenuBarWhileTyping, 6, After::kClickWait},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.text) + " at " + std::to_string(c.speed) + " input " +
                             std::to_string(static_cast<int>(c.input));
    settings->SetMessageSpeedTBR(c.speed);
    settings->SetMessageSpeedRead(c.speed);  // the first message is read once the second has been shown
    ScriptEngine& e = Start(std::string(".panel 1 255\n.message 1 ay01.ogg * ") + c.text +
                            "\n.message 2 * * 五六七\n.wait 1000\n");
    if (c.input == Input::kClickWhileTyping || c.input == Input::kMenuBarWhileTyping) {
      ASSERT_GE(RunTo(e, SEST_TYPING, 20), 0) << what;
      Pass();
      ASSERT_EQ(TypedBytes(), 2u) << what;
      if (c.input == Input::kClickWhileTyping)
        Click();
      else
        e.OnGameMenuOpenRequest();  // the pointer in the bar's corner
      Pass();
    } else {
      ASSERT_GE(RunTo(e, V, 60), 0) << what;
      if (c.input == Input::kEnter)
        e.OnKeyDown(VK_RETURN, 0);
      else
        Click();
    }
    for (int i = 0; i < 20; ++i) Pass();
    EXPECT_EQ(e.GetState(), V) << what;
    EXPECT_EQ(TypedBytes(), c.held) << what;
    HearTheVoiceOut();
    switch (c.after) {
      case After::kClickWait:
        EXPECT_EQ(e.GetState(), SEST_WAITCLICK) << what;
        EXPECT_EQ(TypedBytes(), 10u) << what;
        for (int i = 0; i < 30; ++i) Pass();
        EXPECT_EQ(e.GetState(), SEST_WAITCLICK) << what;
        break;
      case After::kNextTextAtOnce:
        EXPECT_EQ(e.GetMessageNumber(), 2) << what;
        Pass();
        EXPECT_EQ(e.GetState(), SEST_WAITCLICK) << what;
        EXPECT_EQ(TypedBytes(), 6u) << what;
        break;
      case After::kTypedOn:
        // "三" with the voice's end, "四" a typing step later.
        EXPECT_EQ(e.GetState(), SEST_TYPING) << what;
        EXPECT_EQ(TypedBytes(), 8u) << what;
        for (int i = 0; i < 5; ++i) Pass();
        EXPECT_EQ(TypedBytes(), 8u) << what;
        EXPECT_GE(RunTo(e, SEST_WAITCLICK, 30), 0) << what;
        EXPECT_EQ(TypedBytes(), 10u) << what;
        break;
    }
  }

  // Ctrl ends the wait at the next pass; skipping takes the rest of the
  // text and its click wait with it.
  settings->SetMessageSpeedTBR(50);
  ScriptEngine& e = Start(".panel 1 255\n.message 1 ay01.ogg * 一\\v二\n.wait 1000\n");
  ASSERT_GE(RunTo(e, V, 60), 0);
  ctrlHeldAtActivation = false;
  window.keysDown = {VK_CONTROL};
  Pass();
  window.keysDown.clear();
  EXPECT_EQ(TypedBytes(), 6u);
  EXPECT_EQ(e.GetState(), SEST_RUN);
}

TEST_F(SoundOperations, AMutedVoiceDoesNotHoldTheText) {
  settings->SetMuteVoice(true);
  settings->SetMessageSpeedTBR(50);  // a glyph every 10 ticks: the wait comes between the two
  ScriptEngine& e = Start(".panel 1 255\n.message 1 ay01.ogg * 一\\v二\n.wait 1000\n");
  int passes = 0;
  for (; passes < 100 && e.GetState() != SEST_WAITCLICK; ++passes) Pass();
  EXPECT_TRUE(Logged("SEST_INLINE_WAITVOICE complete"));
  EXPECT_EQ(e.GetState(), SEST_WAITCLICK);
  EXPECT_EQ(PlaysStarted(), 0);
}

// The voice's own level, measured as it is heard, opens and closes a mouth.
TEST_F(SoundOperations, AVoiceLevelMovesAMouth) {
  Entries(6, ArchiveName(6), {{"ay02.ogg", [] {
                                 // Syllables: 250 ms of tone, 250 ms of silence, three times.
                                 std::vector<float> s;
                                 for (int k = 0; k < 3; ++k) {
                                   std::vector<float> t = Tone(44100, 1, 220, 0.5, 0.25);
                                   s.insert(s.end(), t.begin(), t.end());
                                   s.insert(s.end(), 44100 / 4, 0.0f);
                                 }
                                 return EncodeOgg(44100, 1, s);
                               }()}});
  ScriptEngine& e = Start(".wait 1000\n");
  MouthAnimater mouth("ayu", &list, false);
  ASSERT_TRUE(e.PlayVoice("ay02.ogg"));
  int frames[3] = {0, 0, 0};
  int closedAfterOpen = 0;
  bool wasOpen = false;
  for (int i = 0; i < 80; ++i) {
    world.Listen(0.03);
    mouth.UpdateLevel(*e.GetVoiceLevel());
    ++frames[mouth.CurrentFrame()];
    if (mouth.CurrentFrame() == 2) wasOpen = true;
    if (wasOpen && mouth.CurrentFrame() == 0) ++closedAfterOpen;
  }
  EXPECT_GT(frames[1], 0);
  EXPECT_GT(frames[2], 0);
  EXPECT_GT(closedAfterOpen, 0);
  // A decoder thread held back by a loaded machine leaves gaps in what is
  // heard, so the end may come later than the voice is long, but it comes.
  e.Exec(-1);
  for (int i = 0; i < 2000 && e.Sound().Slot(SoundChannel::kVoice) >= 0; ++i) {
    world.Listen(0.03);
    e.Exec(-1);
  }
  EXPECT_LT(e.Sound().Slot(SoundChannel::kVoice), 0);
}

// The demo's own voices, as the build made them: each opens a mouth fully
// and closes it again between its words.
TEST_F(SoundOperations, TheDemoVoicesMoveTheMouths) {
  // Read with the built-in keys, which the demo build packs with.
  ArchiveKeys keys;
  auto objects = std::make_unique<ArchiveKeyObjects>();
  objects->Build(keys);
  PazArchive* voices = GetArchive(6);
  voices->Close();
  ConfigureArchive(*voices, 6, *objects);
  ASSERT_TRUE(voices->Open((std::string(QUILLMO_BINARY_DIR) + "/voice").c_str()));
  ScriptEngine& e = Start(".wait 1000\n");
  for (const char* name : {"yu0101.ogg", "yu0102.ogg", "yu0103.ogg", "md0101.ogg", "md0102.ogg", "md0103.ogg"}) {
    SCOPED_TRACE(name);
    MouthAnimater mouth(name, &list, false);
    ASSERT_TRUE(e.PlayVoice(name));
    ASSERT_GE(e.Sound().Slot(SoundChannel::kVoice), 0);
    bool open = false, closedAgain = false;
    // A decoder thread held back by a loaded machine leaves gaps in what is
    // heard, so the end may come after many more frames than the voice is
    // long, but it comes: the bound is the clock's, not the sound's.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (e.Sound().Slot(SoundChannel::kVoice) >= 0 && std::chrono::steady_clock::now() < until) {
      world.Listen(0.03);
      mouth.UpdateLevel(*e.GetVoiceLevel());
      open = open || mouth.CurrentFrame() == 2;
      closedAgain = closedAgain || (open && mouth.CurrentFrame() == 0);
      e.UpdateFrame();
    }
    EXPECT_LT(e.Sound().Slot(SoundChannel::kVoice), 0);
    EXPECT_TRUE(open);
    EXPECT_TRUE(closedAgain);
    players.Collect();
  }
  engine.reset();
  voices->Close();
}

// Missing and damaged entries: one line each, and the story goes on.
TEST_F(SoundOperations, MissingOrDamagedSoundsAreLoggedAndSkipped) {
  ScriptEngine& e = Start(
      ".playBGM gone.ogg 0 0\n.playSE gone.ogg true\n.playSE2 a.ogg:gone.ogg\n.playVoice bad.ogg\n"
      ".set after = 1\n.wait 1000\n");
  RunToWait();
  std::string after;
  EXPECT_EQ(local.Get("after", after), 0);
  EXPECT_EQ(CountLogged("ScriptEngine::cmdif_PlayBGM() : gone.ogg cannot be played."), 1);
  EXPECT_EQ(CountLogged("ScriptEngine::cmdif_PlaySE() : gone.ogg cannot be played."), 1);
  EXPECT_EQ(CountLogged("ScriptEngine::cmdif_PlaySE2() : a.ogg:gone.ogg cannot be played."), 1);
  EXPECT_EQ(e.GetContext()->bgmFilename, "gone.ogg");  // tried again by a replay
  for (int i = 0; i < 100 && e.Sound().Slot(SoundChannel::kVoice) >= 0; ++i) {
    world.Listen(0.01);
    Pass();
  }
  EXPECT_LT(e.Sound().Slot(SoundChannel::kVoice), 0);
  EXPECT_EQ(CountLogged("VorbisStream : bad.ogg is not Ogg Vorbis."), 1);
}

TEST_F(SoundOperations, AMissingMovieIsLoggedAfterTheAutomaticSave) {
  // The automatic save is turned away by its story variable, so its log line
  // marks the moment it was asked for.
  ScriptEngine& e = Start(".set prohibitAutoSave = 1\n.movie 3 gone.mpg 800 600 t\n.set after = 1\n.wait 1000\n");
  e.cmdif_PlayBGM("b.ogg", 0, 0);
  RunToWait();
  const auto at = [&](const std::string& part) { return log.Find(part); };
  const int save = at("ScriptEngine::autoSave() : オートセーブしない");
  const int movie = at("ScriptEngine::cmdif_PlayMovie() : gone.mpg cannot be played.");
  ASSERT_GE(save, 0);
  EXPECT_GT(movie, save);
  EXPECT_EQ(CountLogged("ScriptEngine::cmdif_PlayMovie() : gone.mpg cannot be played."), 1);
  EXPECT_LT(e.Sound().Slot(SoundChannel::kMusic), 0);  // the music was faded for the movie
  EXPECT_EQ(e.GetContext()->bgmFilename, "b.ogg");
  std::string after;
  EXPECT_EQ(local.Get("after", after), 0);
}

// The settings act at once on what plays: a new volume, a mute.
TEST_F(SoundOperations, SoundSettingsActAtOnce) {
  ScriptEngine& e = Start(".wait 1000\n");
  e.cmdif_PlayBGM("b.ogg", 0, 0);
  e.cmdif_PlaySE("wind.ogg", true, 0, 0);
  VorbisStream* music = players.GetPlayer(e.Sound().Slot(SoundChannel::kMusic));
  VorbisStream* wind = players.GetPlayer(e.Sound().Slot(SoundChannel::kEffect1));
  settings->SetVolumeBGM(40);
  settings->SetMuteSE(true);
  e.SoundPropertyChanged();
  EXPECT_EQ(music->GetSoundBuffer()->GetVolume(), 40);
  EXPECT_EQ(wind->GetState(), VorbisStream::kFadingOut);
  EXPECT_LT(e.Sound().Slot(SoundChannel::kEffect1), 0);
  EXPECT_EQ(e.GetContext()->se1Filename, "wind.ogg");
  // Unmuted, the replay of the context brings the effect back.
  settings->SetMuteSE(false);
  e.GetContext()->ApplySound(&e);
  EXPECT_GE(e.Sound().Slot(SoundChannel::kEffect1), 0);
}

// Writer and reader on two threads: a reading never pairs one segment's
// count with another segment's level.
TEST(SoundLevelMeterThreads, AReadingIsOneSegmentsRecord) {
  SoundLevelMeter meter;
  std::atomic<bool> reading{false}, done{false};
  std::thread writer([&] {
    // On a loaded machine the writer could otherwise be done before the
    // reader first looks.
    while (!reading.load()) std::this_thread::yield();
    for (int k = 1; k <= 200000; ++k) meter.Publish(k * 3, (k & 1) != 0);
    done = true;
  });
  int checked = 0, wrong = 0;
  auto check = [&](const SoundLevelMeter::Reading& r) {
    if (r.segments == 0) return;
    wrong += r.level != r.segments * 3 || r.updated != ((r.segments & 1) != 0);
    ++checked;
  };
  reading = true;
  while (!done.load()) check(meter.Read());
  writer.join();
  const SoundLevelMeter::Reading last = meter.Read();
  EXPECT_EQ(last.segments, 200000);
  check(last);
  EXPECT_GT(checked, 0);
  EXPECT_EQ(wrong, 0);
}

}  // namespace

// The engine's picture motion on the manual clock: each scroll's position
// against its ticks, how it ends (target, click, skipping, a new stage),
// each shake ending on the frame it started from whatever its amplitude,
// and the one screen effect: kept, replaced, faded out, ended with the next
// stage, and replayed with stable frames from a seeded generator.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/DebugLines.h"
#include "runtime/base/Clocks.h"
#include "runtime/base/RandomGenerator.h"
#include "runtime/base/quillmoFDConstants.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/display/ScreenPages.h"
#include "runtime/stores/VariableStore.h"
#include "story/effects/ScreenEffect.h"
#include "story/engine/ScriptEngine.h"
#include "story/stage/CTransition2.h"
#include "tests/story/StageScreen.h"
#include "tests/story/stage/StageFixtures.h"

namespace {

using namespace stage_test;


class Motion : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    w = new World;
    Paint(w->big, 1200, 1400, 31);
    Paint(w->plain, 800, 600, 32);
    Paint(w->flake, 8, 8, 33, -1);
    Archives& a = w->archives;
    a.PutPicture("bg_big.png", w->big);
    a.PutPicture("bg_plain.png", w->plain);
    for (const char* name : {"snowS.png", "snowM.png", "snowL.png", "crossing1.png", "crossing2.png"})
      a.PutPicture(name, w->flake);
    std::string idle;
    for (int i = 0; i < 1000; ++i) idle += ".setTimer 0\n";
    Script("big.sc", ".transition 99 * 0\n.stage * bg_big.png 100 50\n" + idle);
    Script("wait.sc", ".transition 99 * 0\n.stage * bg_big.png 100 50\n.vscroll 200 10\n.endScroll\n" + idle);
    a.Open();
  }
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }
  static void Script(const std::string& name, const std::string& text) {
    w->archives.Put(name, std::vector<uint8_t>(text.begin(), text.end()));
  }

  void SetUp() override {
    log.Start();
    savedDirectory_ = quillmoFDConstants::SaveDirectory;
    quillmoFDConstants::SaveDirectory = w->archives.Dir().Path();
    screen.Install(&display.list, {.effectLayer = true});
    for (Clock* c : {&scrollClock, &waitCounter, &frameTick}) SetClock(*c, 0);
  }
  void TearDown() override {
    engine.reset();
    screen.Uninstall();
    quillmoFDConstants::SaveDirectory = savedDirectory_;
    log.Stop();
  }

  // The big background on stage at (100, 50).
  ScriptEngine& Start(const std::string& script = "big.sc") {
    engine = std::make_unique<ScriptEngine>(&global, &local, nullptr, nullptr, false);
    EXPECT_TRUE(engine->LoadScript(script.c_str()));
    for (int i = 0; i < 10 && engine->CommandsSinceSave() < 2; ++i) EXPECT_TRUE(engine->Exec(-1));
    EXPECT_NE(engine->GetCurrentStage(), nullptr);
    return *engine;
  }
  void Pass(uint32_t scrollTick) {
    SetClock(scrollClock, scrollTick);
    ASSERT_TRUE(engine->Exec(-1));
  }
  CImage& Front() { return *pages->PageImage(pages->FrontIndex()); }
  int CountLogged(const std::string& line) const { return log.Count(line, true); }

  struct World {
    Archives archives;
    CImage big, plain, flake;
  };
  static inline World* w = nullptr;

  DisplayList display;
  StageScreen screen;
  CImage &frame = screen.frame, &from = screen.from, &to = screen.to;
  Layer& effect = screen.effect;
  std::unique_ptr<ScreenPages>& pages = screen.pages;
  VariableStore global, local;
  std::unique_ptr<ScriptEngine> engine;
  DebugLines log;

 private:
  std::string savedDirectory_;
};

// ---- Scrolls ----

struct ScrollCase {
  const char* name;
  char op;  // V, H, S (line), W (wave)
  int a, b, speed;
  struct At {
    uint32_t tick;
    int x, y;
    MotionMode mode;
  };
  std::vector<At> steps;
};

TEST_F(Motion, EachScrollStandsWhereItsTicksPutIt) {
  // From (100, 50) on a 1200 x 1400 background; one step at most every 2 ticks.
  using enum MotionMode;
  const ScrollCase cases[] = {
      {"down", 'V', 400, 0, 30, {{0, 100, 50, kVertical}, {10, 100, 80, kVertical}, {11, 100, 80, kVertical}, {100, 100, 350, kVertical},
                                 {117, 100, 400, kNone}}},
      {"up", 'V', 0, 0, -25, {{4, 100, 40, kVertical}, {20, 100, 0, kNone}}},
      {"away from the target", 'V', 0, 0, 10, {{0, 100, 0, kNone}}},
      {"standing still on the target", 'V', 50, 0, 0, {{0, 100, 50, kNone}}},
      {"huge speed", 'V', 400, 0, INT_MAX, {{10, 100, 400, kNone}}},
      {"huge negative speed", 'V', -1000000, 0, INT_MIN, {{0, 100, 50, kVertical}, {10, 100, -1000000, kNone}}},
      {"right", 'H', 300, 0, 15, {{20, 130, 50, kHorizontal}, {134, 300, 50, kNone}}},
      {"line", 'S', 400, 200, 20, {{30, 160, 80, kLine}, {100, 300, 150, kLine}, {150, 400, 200, kNone}}},
      {"steep line", 'S', 130, 650, 40, {{50, 110, 250, kLine}, {150, 130, 650, kNone}}},
      {"line to where it is", 'S', 100, 50, 10, {{0, 100, 50, kNone}}},
      {"line at speed 0", 'S', 400, 200, 0, {{0, 400, 200, kNone}}},
      {"line at a negative speed", 'S', 400, 200, -5, {{0, 400, 200, kNone}}},
      // A 1200-wide picture at one pixel a tick wraps after 1200 ticks; it
      // bobs over its 800 extra rows once per 200 ticks.
      {"wave", 'W', 200, 0, 10, {{50, 150, 800, kWave}, {100, 200, 400, kWave}, {150, 250, 0, kWave}, {1250, 150, 800, kWave}}},
      {"wave without speed", 'W', 200, 0, 0, {{50, 100, 800, kWave}, {300, 100, 400, kWave}}},
      {"wave without period", 'W', 0, 0, 10, {{50, 150, 400, kWave}}},
      {"wave of negative period and speed", 'W', -7, 0, -10, {{50, 50, 400, kWave}}},
      {"wave too fast to turn", 'W', 200, 0, 100000, {{50, 100, 800, kWave}}},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptEngine& e = Start();
    switch (c.op) {
      case 'V': e.cmdif_VScroll(c.a, c.speed); break;
      case 'H': e.cmdif_HScroll(c.a, c.speed); break;
      case 'S': e.cmdif_Scroll(c.a, c.b, c.speed); break;
      default: e.cmdif_WScroll(c.a, c.speed); break;
    }
    for (const auto& at : c.steps) {
      SCOPED_TRACE(at.tick);
      Pass(at.tick);
      EXPECT_EQ(e.Motion().BackgroundX(), at.x);
      EXPECT_EQ(e.Motion().BackgroundY(), at.y);
      EXPECT_EQ(e.Motion().Mode(), at.mode);
    }
  }
}

TEST_F(Motion, TheStageShowsTheScrolledWindowAndTheContextTheTarget) {
  ScriptEngine& e = Start();
  e.cmdif_VScroll(400, 30);
  EXPECT_EQ(e.GetContext()->stageBGY, 400);
  Pass(100);
  CImage want(800, 600, 32);
  const RECT window{100, 350, 900, 950};
  want.Blt(&w->big, &window, 0, 0);
  EXPECT_TRUE(SamePixels(Front(), want));
  e.cmdif_WScroll(200, 10);
  EXPECT_EQ(e.GetContext()->stageBGX, 100);
  EXPECT_EQ(e.GetContext()->stageBGY, 400);
}

TEST_F(Motion, OnlyTheVerticalScrollLogsItsEndOnce) {
  ScriptEngine& e = Start();
  e.cmdif_VScroll(60, 10);
  for (uint32_t t = 0; t <= 40; t += 2) Pass(t);
  e.cmdif_VScroll(0, -10);
  for (uint32_t t = 0; t <= 200; t += 2) Pass(t);
  e.cmdif_HScroll(500, 10);
  for (uint32_t t = 0; t <= 400; t += 2) Pass(t);
  EXPECT_EQ(CountLogged("SCROLL END(1)\n"), 1);
  EXPECT_EQ(CountLogged("SCROLL END(2)\n"), 1);
  EXPECT_EQ(e.Motion().Mode(), MotionMode::kNone);
  EXPECT_EQ(e.Motion().BackgroundX(), 500);
}

TEST_F(Motion, AClickEndsAScrollUnlessTheWindFlagLeavesItToTheScript) {
  for (const bool wind : {false, true}) {
    SCOPED_TRACE(wind ? "wind" : "no wind");
    if (wind) global.Set("Wind", "1");
    ScriptEngine& e = Start();
    e.cmdif_VScroll(400, 10);
    Pass(10);
    e.SetClicked();
    Pass(12);
    EXPECT_EQ(e.Motion().Mode(), wind ? MotionMode::kVertical : MotionMode::kNone);
    EXPECT_EQ(e.Motion().BackgroundY(), wind ? 62 : 400);
    EXPECT_EQ(e.Requests().Clicked(), wind);
    // The wave takes the click whatever the flag says; it stays where it is.
    ScriptEngine& fresh = Start();
    fresh.cmdif_WScroll(200, 10);
    Pass(50);
    fresh.SetClicked();
    Pass(52);
    EXPECT_EQ(fresh.Motion().Mode(), MotionMode::kNone);
    EXPECT_EQ(fresh.Motion().BackgroundX(), 152);
    EXPECT_FALSE(fresh.Requests().Clicked());
    global.Remove("Wind");
  }
}

TEST_F(Motion, SkippingPutsScrollsOnTheirTargetsAndStopsAWaveWhereItIs) {
  Settings settings("progressInBackground\t1\n");
  ScriptEngine& e = Start();
  e.setPlayMode(PlayMode::kSkip);
  e.cmdif_Scroll(300, 500, 10);
  Pass(2);
  EXPECT_EQ(e.Motion().Mode(), MotionMode::kNone);
  EXPECT_EQ(e.Motion().BackgroundX(), 300);
  EXPECT_EQ(e.Motion().BackgroundY(), 500);
  e.cmdif_WScroll(200, 10);
  Pass(50);
  EXPECT_EQ(e.Motion().Mode(), MotionMode::kNone);
  EXPECT_EQ(e.Motion().BackgroundX(), 350);
  EXPECT_EQ(e.Motion().BackgroundY(), 800);
}

TEST_F(Motion, EndScrollWaitsForTheScrollOrCutsItShort) {
  ScriptEngine& e = Start("wait.sc");
  // ".vscroll 200 10" then ".endScroll": the script stands until y reaches 200.
  for (int i = 0; i < 3; ++i) Pass(0);
  ASSERT_EQ(e.GetState(), SEST_WAITSCROLL);
  const int ran = e.CommandsSinceSave();
  Pass(100);
  EXPECT_EQ(e.Motion().BackgroundY(), 150);
  EXPECT_EQ(e.CommandsSinceSave(), ran);
  Pass(150);
  EXPECT_EQ(e.Motion().Mode(), MotionMode::kNone);
  EXPECT_EQ(e.Motion().BackgroundY(), 200);
  EXPECT_EQ(e.CommandsSinceSave(), ran + 1);
  // With "now" the next step puts it on its target.
  e.cmdif_HScroll(380, 1);
  e.cmdif_EndScroll(true);
  Pass(2);
  EXPECT_EQ(e.Motion().Mode(), MotionMode::kNone);
  EXPECT_EQ(e.Motion().BackgroundX(), 380);
  // Without a scroll nothing waits.
  e.cmdif_EndScroll(false);
  EXPECT_NE(e.GetState(), SEST_WAITSCROLL);
}

TEST_F(Motion, ANewStageFirstPutsARunningScrollOnItsTarget) {
  ScriptEngine& e = Start();
  e.cmdif_VScroll(400, 10);
  Pass(20);
  e.cmdif_SetStage("", "bg_big.png", 10, 20, {}, {});
  EXPECT_EQ(e.Motion().Mode(), MotionMode::kNone);
  // The old page showed the target before the new stage was built with its own offset.
  CImage want(800, 600, 32);
  const RECT old{100, 400, 900, 1000};
  want.Blt(&w->big, &old, 0, 0);
  EXPECT_TRUE(SamePixels(from, want));
  EXPECT_EQ(e.Motion().BackgroundX(), 10);
  EXPECT_EQ(e.Motion().BackgroundY(), 20);
  Pass(40);
  EXPECT_EQ(e.Motion().BackgroundY(), 20);
}

// A scroll moves under a story that goes on; a shake holds it (EveryShake).
TEST_F(Motion, TheScriptRunsOnUnderEveryScroll) {
  for (const char op : {'V', 'H', 'S', 'W'}) {
    SCOPED_TRACE(op);
    ScriptEngine& e = Start();
    switch (op) {
      case 'V': e.cmdif_VScroll(1000, 1); break;
      case 'H': e.cmdif_HScroll(1000, 1); break;
      case 'S': e.cmdif_Scroll(1000, 1000, 1); break;
      default: e.cmdif_WScroll(200, 1); break;
    }
    const int ran = e.CommandsSinceSave();
    for (uint32_t t = 2; t <= 10; t += 2) Pass(t);
    EXPECT_TRUE(IsScroll(e.Motion().Mode()));
    EXPECT_FALSE(IsShake(e.Motion().Mode()));
    EXPECT_FALSE(e.Motion().HoldsTheStory());
    EXPECT_EQ(e.CommandsSinceSave(), ran + 5);
  }
}

// ---- Shakes ----

struct ShakeKind {
  const char* kind;
  MotionMode mode;
};
constexpr ShakeKind kShakes[] = {
    {"Zoom", MotionMode::kZoom},         {"v", MotionMode::kShakeVertical}, {"H", MotionMode::kShakeHorizontal},
    {"random", MotionMode::kShakeRandom}, {"", MotionMode::kShakeRandom},   {"o", MotionMode::kWobble},
    {"Tilt", MotionMode::kTilt}};

// One test per kind, since each is a whole-frame loop: they spread over cores.
class EveryShake : public Motion, public ::testing::WithParamInterface<ShakeKind> {};

TEST_P(EveryShake, MovesThePictureAndEndsOnTheFrameBeforeIt) {
  const ShakeKind& s = GetParam();
  {
    for (const int amplitude : {8, 0, -8, 299, 300, 5000, INT_MAX, INT_MIN}) {
      SCOPED_TRACE(testing::Message() << "'" << s.kind << "' amplitude " << amplitude);
      ScriptEngine& e = Start();
      Paint(frame, 800, 600, 77);
      const uint64_t before = Hash(frame);
      SeedProgramRand(9);
      e.cmdif_ShakeScreen(s.kind, amplitude, 30);
      EXPECT_EQ(e.Motion().Mode(), s.mode);
      EXPECT_TRUE(e.Motion().HoldsTheStory());
      const int ran = e.CommandsSinceSave();
      bool moved = false;
      for (uint32_t left = 30;; --left) {
        SetClock(waitCounter, left);
        Pass(30 - left);
        if (e.Motion().Mode() == MotionMode::kNone) break;
        EXPECT_EQ(e.CommandsSinceSave(), ran);  // the script stands still meanwhile
        moved |= Hash(frame) != before;
        ASSERT_GT(left, 0u);
      }
      EXPECT_EQ(Hash(frame), before);
      EXPECT_TRUE(display.dirty.IsFull());
      // Only a real amplitude moves anything (a wobble of 1 degree may not).
      if (amplitude == 8 || amplitude == 299) {
        EXPECT_TRUE(moved);
      }
      if (amplitude == 0) {
        EXPECT_FALSE(moved);
      }
    }
  }
}
// Named by kind; the one without a letter is the default, a random shake.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryShake, ::testing::ValuesIn(kShakes),
                         [](const ::testing::TestParamInfo<ShakeKind>& info) {
                           return std::string(*info.param.kind ? info.param.kind : "none") + "_" +
                                  std::to_string(info.index);
                         });

// Pixels of the zoom and the shifts worked out by hand, on a frame whose
// every pixel names its place: colour x << 10 | y, opaque. The first step
// (step 0, even) is drawn at once, the second when the down-counter has moved
// on by the draw interval.
TEST_F(Motion, HandWorkedPixelsOfTheZoomAndTheShifts) {
  auto named = [](int x, int y) { return 0xFF000000u | uint32_t(x) << 10 | uint32_t(y); };
  constexpr uint32_t kBlack = 0xFF000000u;
  struct Probe {
    int x, y;
    uint32_t want;
  };
  const struct {
    const char* kind;
    int amplitude;
    std::vector<Probe> first, second;
  } cases[] = {
      // Zoom by 200: the snapshot's (200, 200)-(600, 400), 400 x 200, is
      // stretched onto 800 x 600. Column i takes source column
      // 200 + floor((2i(400 - 1) + 799) / (2(800 - 1))), row j source row
      // 200 + floor((2j(200 - 1) + 599) / (2(600 - 1))):
      //   i 1: floor(1597 / 1598) = 0; i 2: floor(2395 / 1598) = 1;
      //   i 400: floor(319999 / 1598) = 200; i 799: floor(638401 / 1598) = 399;
      //   j 1: floor(997 / 1198) = 0; j 2: floor(1395 / 1198) = 1;
      //   j 300: floor(119999 / 1198) = 100; j 599: floor(239001 / 1198) = 199.
      // The second step shows the snapshot itself.
      {"Z", 200,
       {{0, 0, named(200, 200)}, {1, 1, named(200, 200)}, {2, 0, named(201, 200)}, {0, 2, named(200, 201)},
        {400, 300, named(400, 300)}, {799, 599, named(599, 399)}, {799, 0, named(599, 200)}},
       {{0, 0, named(0, 0)}, {799, 599, named(799, 599)}, {123, 456, named(123, 456)}}},
      // Up and down by 8: first up, (x, y) shows (x, y + 8) and the bottom 8
      // rows are black; then down, (x, y) shows (x, y - 8), the top 8 black.
      {"V", 8,
       {{0, 0, named(0, 8)}, {5, 591, named(5, 599)}, {5, 592, kBlack}, {799, 599, kBlack}},
       {{0, 8, named(0, 0)}, {799, 599, named(799, 591)}, {0, 7, kBlack}, {0, 0, kBlack}}},
      // Left and right by 8: first left, (x, y) shows (x + 8, y), the right 8
      // columns black; then right, (x, y) shows (x - 8, y), the left 8 black.
      {"H", 8,
       {{0, 0, named(8, 0)}, {791, 5, named(799, 5)}, {792, 5, kBlack}, {799, 599, kBlack}},
       {{8, 0, named(0, 0)}, {799, 599, named(791, 599)}, {7, 0, kBlack}, {0, 599, kBlack}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ScriptEngine& e = Start();
    frame.Create(800, 600, 32);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) *reinterpret_cast<uint32_t*>(frame.GetPixelAddress(x, y)) = named(x, y);
    e.cmdif_ShakeScreen(c.kind, c.amplitude, 30);
    SetClock(waitCounter, 30);
    Pass(0);
    for (const Probe& p : c.first) EXPECT_EQ(frame.GetPixelRaw(p.x, p.y), p.want) << "first " << p.x << "," << p.y;
    SetClock(waitCounter, 20);
    Pass(1);
    for (const Probe& p : c.second)
      EXPECT_EQ(frame.GetPixelRaw(p.x, p.y), p.want) << "second " << p.x << "," << p.y;
    SetClock(waitCounter, 0);
    Pass(2);
    EXPECT_EQ(e.Motion().Mode(), MotionMode::kNone);
  }
}

TEST_F(Motion, TheTiltReachesItsAngleAndHoldsIt) {
  ScriptEngine& e = Start();
  Paint(frame, 800, 600, 78);
  e.cmdif_ShakeScreen("t", 10, 100);
  std::vector<uint64_t> frames;
  for (uint32_t t = 0; t <= 20; t += 2) {
    SetClock(waitCounter, 100 - t);
    Pass(t);
    frames.push_back(Hash(frame));
  }
  // 10 degrees at 1.25 a tick: there at tick 8.
  EXPECT_NE(frames[2], frames[4]);
  for (size_t i = 5; i < frames.size(); ++i) EXPECT_EQ(frames[i], frames[4]);
}

TEST_F(Motion, AClickEndsEveryShakeButTheZoom) {
  for (const ShakeKind& s : kShakes) {
    SCOPED_TRACE(s.kind);
    ScriptEngine& e = Start();
    Paint(frame, 800, 600, 79);
    const uint64_t before = Hash(frame);
    e.cmdif_ShakeScreen(s.kind, 6, 100);
    SetClock(waitCounter, 100);
    Pass(0);
    e.SetClicked();
    SetClock(waitCounter, 90);
    Pass(10);
    const bool zoom = s.mode == MotionMode::kZoom;
    EXPECT_EQ(e.Motion().Mode(), zoom ? MotionMode::kZoom : MotionMode::kNone);
    // The zoom leaves the click to the script.
    EXPECT_EQ(e.Requests().Clicked(), zoom);
    if (!zoom) {
      EXPECT_EQ(Hash(frame), before);
    }
  }
}

TEST_F(Motion, ANewStageOrSkippingEndsARunningShakeOnTheUnshakenFrame) {
  Settings settings("progressInBackground\t1\n");
  for (const bool skip : {false, true})
    for (const ShakeKind& s : kShakes) {
      SCOPED_TRACE(testing::Message() << s.kind << (skip ? " skipped" : " cut by a stage"));
      ScriptEngine& e = Start();
      Paint(frame, 800, 600, 80);
      const uint64_t before = Hash(frame);
      e.cmdif_ShakeScreen(s.kind, 40, 500);
      for (uint32_t t = 0; t < 10; t += 2) {
        SetClock(waitCounter, 500 - t);
        Pass(t);
      }
      ASSERT_EQ(e.Motion().Mode(), s.mode);
      display.dirty.Reset();
      if (skip) {
        e.setPlayMode(PlayMode::kSkip);
        Pass(12);
      } else {
        e.cmdif_SetStage("", "bg_plain.png", 0, 0, {}, {});
      }
      EXPECT_EQ(e.Motion().Mode(), MotionMode::kNone);
      EXPECT_EQ(Hash(frame), before);
      if (skip) {
        EXPECT_TRUE(display.dirty.IsFull());
      }
      e.setPlayMode(PlayMode::kNormal);
    }
}

TEST_F(Motion, ANegativeShakeDurationEndsAtTheFirstStep) {
  ScriptEngine& e = Start();
  Paint(frame, 800, 600, 81);
  const uint64_t before = Hash(frame);
  e.cmdif_ShakeScreen("H", 8, -5);
  EXPECT_EQ(waitCounter.load(), 0u);
  Pass(0);
  EXPECT_EQ(e.Motion().Mode(), MotionMode::kNone);
  EXPECT_EQ(Hash(frame), before);
}

// ---- The screen effect ----

TEST_F(Motion, TheSameEffectLineKeepsTheRunningEffectAndAnotherReplacesIt) {
  ScriptEngine& e = Start();
  e.cmdif_SetEffect("Snow", "", -1, -1);
  ScreenEffect* first = e.GetScreenEffect();
  ASSERT_NE(first, nullptr);
  first->SetLayerVisible(false);  // a mark on this object
  e.cmdif_SetEffect("Snow", "", -1, -1);
  EXPECT_EQ(e.GetScreenEffect(), first);
  EXPECT_FALSE(e.GetScreenEffect()->IsLayerVisible());
  e.cmdif_SetEffect("Snow", "", -1, 7);
  ASSERT_NE(e.GetScreenEffect(), nullptr);
  EXPECT_TRUE(e.GetScreenEffect()->IsLayerVisible());
  EXPECT_EQ(e.GetContext()->effMethod, "Snow");
  EXPECT_EQ(e.GetContext()->effSpeed, 7);
  // Names that make nothing delete nothing while no effect runs, and are recorded as none.
  e.cmdif_SetEffect("", "", -1, -1);
  EXPECT_EQ(e.GetScreenEffect(), nullptr);
  for (const char* method : {"fadeout", "end", "", "Fog"}) {
    e.cmdif_SetEffect(method, "x", 1, 2);
    EXPECT_EQ(e.GetScreenEffect(), nullptr);
    EXPECT_EQ(e.GetContext()->effMethod, "");
  }
  // A recorded effect that does not run (a replayed context) is made again.
  e.GetContext()->SetEffect("Rain", "", -1, -1);
  e.cmdif_SetEffect("Rain", "", -1, -1);
  EXPECT_NE(e.GetScreenEffect(), nullptr);
}

TEST_F(Motion, EndRemovesTheEffectAtTheNextStageAndNotALaterOne) {
  ScriptEngine& e = Start();
  e.cmdif_SetEffect("Rain", "", -1, -1);
  e.cmdif_SetEffect("end", "", -1, -1);
  EXPECT_NE(e.GetScreenEffect(), nullptr);
  EXPECT_EQ(e.GetContext()->effMethod, "");
  SetClock(frameTick, 30);
  Pass(0);
  EXPECT_NE(e.GetScreenEffect(), nullptr);
  e.cmdif_SetStage("", "bg_plain.png", 0, 0, {}, {});
  EXPECT_EQ(e.GetScreenEffect(), nullptr);
  EXPECT_EQ(effect.Picture(), nullptr);
  // An "end" asked of an old effect does not reach the one after it.
  e.cmdif_SetEffect("Snow", "", -1, -1);
  e.cmdif_SetEffect("end", "", -1, -1);
  e.cmdif_SetEffect("SnowH", "", -1, -1);
  e.cmdif_SetStage("", "bg_plain.png", 0, 0, {}, {});
  EXPECT_NE(e.GetScreenEffect(), nullptr);
}

TEST_F(Motion, AFadedOutSnowOrRainIsDeletedByTheEngine) {
  for (const char* method : {"Snow", "SnowH", "Rain", "RainH"}) {
    SCOPED_TRACE(method);
    ScriptEngine& e = Start();
    e.cmdif_SetEffect(method, "", -1, -1);
    uint32_t tick = 0;
    for (int i = 0; i < 100; ++i) {
      display.dirty.Reset();
      SetClock(frameTick, tick += 10);
      Pass(0);
    }
    e.cmdif_SetEffect("fadeout", "", -1, -1);
    ASSERT_NE(e.GetScreenEffect(), nullptr);
    EXPECT_TRUE(e.GetScreenEffect()->IsFadingOut());
    for (int i = 0; i < 200 && e.GetScreenEffect(); ++i) {
      display.dirty.Reset();
      SetClock(frameTick, tick += 10);
      Pass(0);
    }
    EXPECT_EQ(e.GetScreenEffect(), nullptr);
    EXPECT_EQ(effect.Picture(), nullptr);
  }
}

TEST_F(Motion, WithTheSettingOffTheEffectStandsStill) {
  Settings settings("screenEffect\t0\neffectDrawInterval\t1\n");
  ScriptEngine& e = Start();
  e.cmdif_SetEffect("Rain", "", -1, -1);
  const uint64_t before = Hash(*effect.Picture());
  for (uint32_t t = 1; t < 50; ++t) {
    SetClock(frameTick, t);
    Pass(0);
  }
  EXPECT_EQ(Hash(*effect.Picture()), before);
  EXPECT_NE(e.GetScreenEffect(), nullptr);
}

// Every effect, from the same seed, gives the same frames at the same ticks.
TEST_F(Motion, SeededEffectsGiveTheSameFramesAtTheSameTicks) {
  auto run = [&](const char* method) {
    SeedProgramRand(11);
    ScriptEngine& e = Start();
    e.cmdif_SetEffect(method, "bg_big.png", 200, 20);
    std::vector<uint64_t> hashes;
    for (uint32_t t = 1; t <= 300; ++t) {
      display.dirty.Reset();
      SetClock(frameTick, t);
      e.UpdateEffect();
      if (t % 50 == 0) hashes.push_back(Hash(*e.GetScreenEffect()->ShownPicture()));
    }
    return hashes;
  };
  // The frame at tick 300, pinned: a change to how an effect moves or draws shows here.
  const std::pair<const char*, uint64_t> pinned[] = {
      {"Snow", 0x10593f5efc5fe60bull},  {"SnowH", 0x287eac6219d598d6ull},    {"Rain", 0xad6fd9284088e408ull},
      {"RainH", 0xda3154d1fb889b94ull}, {"Crossing", 0x54f138dddc8d837bull}, {"WScroll", 0x3b37cb15e65c110full},
  };
  for (const auto& [method, at300] : pinned) {
    SCOPED_TRACE(method);
    const std::vector<uint64_t> first = run(method);
    EXPECT_EQ(run(method), first);
    EXPECT_EQ(first.back(), at300);
    // And they move.
    EXPECT_NE(first.front(), first.back());
  }
}

TEST_F(Motion, TheWideScrollEffectSurvivesZeroAndHostileParameters) {
  ScriptEngine& e = Start();
  for (const auto& [count, speed] : std::vector<std::pair<int, int>>{{0, 0}, {-1, -1}, {INT_MIN, INT_MIN},
                                                                      {INT_MAX, INT_MAX}, {1, 1000000}}) {
    e.cmdif_SetEffect("WScroll", "bg_big.png:*", count, speed);
    for (uint32_t t = 1; t <= 100; t += 10) {
      SetClock(frameTick, t);
      e.UpdateEffect();
    }
    EXPECT_NE(e.GetScreenEffect(), nullptr);
  }
}

}  // namespace

// The screen effects on their own layer: the flakes' copy against the
// picture library's reference, snow and rain fading in and out and drawing
// only where they say they did, long pauses that change nothing odd, the
// wide scroll's window, wrap and bad parameters, the crossing's lamps and
// bell, and the layer given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/base/RandomGenerator.h"
#include "runtime/display/InitGraphics.h"
#include "runtime/image/ImageSlotTable.h"
#include "story/effects/FlakeCopy.h"
#include "story/effects/SECrossing.h"
#include "story/effects/SERain.h"
#include "story/effects/SERainH.h"
#include "story/effects/SESnow.h"
#include "story/effects/SESnowH.h"
#include "story/effects/SEWScroll.h"
#include "tests/story/stage/StageFixtures.h"

namespace {

using namespace stage_test;

class Effects : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    w = new World;
    Paint(w->flakes[0], 6, 6, 21, -1);
    Paint(w->flakes[1], 10, 10, 22, -1);
    Paint(w->flakes[2], 16, 16, 23, -1);
    Paint(w->wide, 1600, 600, 24);
    Paint(w->low, 1000, 400, 25);
    Paint(w->tall, 1200, 900, 26);
    Paint(w->lamps[0], 180, 151, 27);
    Paint(w->lamps[1], 164, 140, 28);
    Archives& a = w->archives;
    a.PutPicture("snowS.png", w->flakes[0]);
    a.PutPicture("snowM.png", w->flakes[1]);
    a.PutPicture("snowL.png", w->flakes[2]);
    a.PutPicture("wide.png", w->wide);
    a.PutPicture("low.png", w->low);
    a.PutPicture("tall.png", w->tall);
    a.PutPicture("crossing1.png", w->lamps[0]);
    a.PutPicture("crossing2.png", w->lamps[1]);
    a.Open();
  }
  static void TearDownTestSuite() {
    delete w;
    w = nullptr;
  }
  void SetUp() override {
    layer.priority = kEffectLayerPriority;
    display.list.Add(&layer);
    SeedProgramRand(1);
  }
  void TearDown() override { display.list.Remove(&layer); }

  template <class T>
  std::unique_ptr<T> Make() {
    auto effect = std::make_unique<T>();
    effect->Attach(&display.list, &layer, nullptr);
    return effect;
  }
  // The effect's picture, brought up to date.
  static const CImage& Picture(const ScreenEffect& effect) { return *effect.ShownPicture(); }

  struct World {
    Archives archives;
    CImage flakes[3], wide, low, tall, lamps[2];
  };
  static inline World* w = nullptr;
  DisplayList display;
  Layer layer;
};

TEST(FlakeCopy, EqualsThePictureLibrarysMaximumCopyWhereverTheFlakeLands) {
  CImage base;
  Paint(base, 800, 600, 6, -1);
  // The flakes' own sizes, and widths beside and past eight pixels a step.
  const std::pair<int, int> sizes[] = {{17, 13}, {1, 1}, {6, 6}, {8, 3}, {10, 10}, {16, 16}, {25, 4}};
  const POINT places[] = {{100, 100}, {-5, 40}, {790, 40}, {40, -7}, {40, 595}, {-16, -12}, {799, 599},
                          {-17, 0},   {800, 0}, {0, 600},  {0, -13}, {-3, 300}, {793, 300}};
  for (const auto& [width, height] : sizes)
  for (const int opacity : {-3, 0, 1, 100, 254, 255, 256, 1000})
    for (const POINT& at : places) {
      CImage flake;
      Paint(flake, width, height, 5 + width, -1);
      SCOPED_TRACE(testing::Message() << width << "x" << height << " opacity " << opacity << " at " << at.x << ","
                                      << at.y);
      CImage mine, reference;
      mine.Copy(&base);
      reference.Copy(&base);
      const bool landed = FlakeCopy(mine, flake, at.x, at.y, opacity);
      EXPECT_EQ(landed, reference.MaxBlt(&flake, nullptr, at.x, at.y, opacity));
      EXPECT_TRUE(SamePixels(mine, reference));
    }
}

// With one step per tick the intensity rises by clock / 16 (snow) or
// clock / 4 (rain) per step.
TEST_F(Effects, SnowAndRainReachFullIntensityAtTheirStepAndFinishAfterAFadeOut) {
  Settings settings("effectDrawInterval\t1\n");
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ScreenEffect>()> make;
    std::function<int(ScreenEffect&)> intensity;
    int fullAt;
  };
  auto snow = [](ScreenEffect& e) { return static_cast<SESnow&>(e).Intensity(); };
  auto rain = [](ScreenEffect& e) { return static_cast<SERain&>(e).Intensity(); };
  const Case cases[] = {
      {"Snow", [&] { return std::unique_ptr<ScreenEffect>(Make<SESnow>()); }, snow, 98},
      {"SnowH", [&] { return std::unique_ptr<ScreenEffect>(Make<SESnowH>()); }, snow, 98},
      {"Rain", [&] { return std::unique_ptr<ScreenEffect>(Make<SERain>()); }, rain, 47},
      {"RainH", [&] { return std::unique_ptr<ScreenEffect>(Make<SERainH>()); }, rain, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ScreenEffect> effect = c.make();
    uint32_t tick = 0;
    for (int step = 1; step <= 200; ++step) {
      display.dirty.Reset();
      effect->Update(++tick);
      ASSERT_EQ(c.intensity(*effect) == 256, step >= c.fullAt) << "step " << step;
    }
    effect->FadeOut();
    int steps = 0;
    while (!effect->IsFinished() && steps < 1000) {
      display.dirty.Reset();
      effect->Update(++tick);
      ++steps;
    }
    EXPECT_TRUE(effect->IsFinished());
    EXPECT_LT(c.intensity(*effect), 1);
    // Snow fades in about as long as it took to come in; rain likewise.
    EXPECT_LE(steps, c.fullAt + 1);
    // A finished effect stands still.
    const uint64_t before = Hash(Picture(*effect));
    effect->Update(tick + 50);
    EXPECT_EQ(Hash(Picture(*effect)), before);
  }
}

// Snow clears only where it drew; what it shows must be what a cleared
// picture with every live flake drawn on it shows, and every changed pixel
// must lie in a rectangle it marked dirty.
TEST_F(Effects, SnowShowsExactlyItsLiveFlakesAndMarksEveryChange) {
  Settings settings("effectDrawInterval\t1\n");
  for (const bool sideways : {false, true}) {
    SCOPED_TRACE(sideways ? "SnowH" : "Snow");
    std::unique_ptr<SESnow> snow = sideways ? std::unique_ptr<SESnow>(Make<SESnowH>()) : Make<SESnow>();
    CImage before;
    uint32_t tick = 0;
    for (int step = 0; step < 400; ++step) {
      before.Copy(&Picture(*snow));
      display.dirty.Reset();
      tick += step % 7 == 0 ? 3 : 1;
      snow->Update(tick);
      CImage want(800, 600, 32);
      want.Clear();
      for (int i = 0; i < SESnow::kFlakes; ++i) {
        const SnowFlake& f = snow->Flake(i);
        // A flake placed in this step is not drawn yet; it alone has its
        // previous corner equal to its corner (a first move always moves it).
        if (!f.alive || (f.x == f.prevX && f.y == f.prevY)) continue;
        want.MaxBlt(&w->flakes[f.size], nullptr, f.x, f.y, snow->Intensity());
      }
      ASSERT_TRUE(SamePixels(Picture(*snow), want)) << "step " << step;
      if (display.dirty.IsFull()) continue;
      const uint32_t* a = reinterpret_cast<const uint32_t*>(before.Bits());
      const uint32_t* b = reinterpret_cast<const uint32_t*>(Picture(*snow).Bits());
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
          if (a[y * 800 + x] == b[y * 800 + x]) continue;
          bool covered = false;
          for (int r = 0; r < display.dirty.Count() && !covered; ++r) {
            const RECT& d = display.dirty.Rect(r);
            covered = display.dirty.IsValid(r) && x >= d.left && x < d.right && y >= d.top && y < d.bottom;
          }
          ASSERT_TRUE(covered) << "pixel " << x << "," << y << " at step " << step;
        }
    }
  }
}

// After a long suspension the step counts as kMaxStep ticks: the same as a
// pause of exactly that length, and no fixed-point overflow.
TEST_F(Effects, ALongPauseCountsAsTheLongestStep) {
  Settings settings("effectDrawInterval\t1\n");
  auto run = [&](uint32_t pause) {
    SeedProgramRand(3);
    auto snow = Make<SESnow>();
    for (uint32_t t = 1; t <= 200; ++t) {
      display.dirty.Reset();
      snow->Update(t);
    }
    display.dirty.Reset();
    snow->Update(200 + pause);
    std::vector<int> where;
    for (int i = 0; i < SESnow::kFlakes; ++i) where.push_back(snow->Flake(i).y * 1000 + snow->Flake(i).x);
    return std::make_pair(where, Hash(Picture(*snow)));
  };
  const auto longest = run(ScreenEffect::kMaxStep);
  EXPECT_EQ(run(4000000000u), longest);
  EXPECT_NE(run(ScreenEffect::kMaxStep - 1), longest);
}

TEST_F(Effects, RainScattersEveryStreakAfterAPauseOfMoreThanFiftyTicks) {
  Settings settings("effectDrawInterval\t1\n");
  auto rain = Make<SERain>();
  for (uint32_t t = 1; t <= 60; ++t) rain->Update(t);
  std::vector<SERain::Streak> before;
  for (int i = 0; i < SERain::kStreaks; ++i) before.push_back(rain->StreakAt(i));
  rain->Update(60 + 51);
  int movedByExtents = 0;
  for (int i = 0; i < SERain::kStreaks; ++i) {
    const SERain::Streak& s = rain->StreakAt(i);
    const SERain::Streak& b = before[size_t(i)];
    movedByExtents += s.x == b.x + 4 * b.extentX && s.y == b.y + 4 * b.extentY;
    EXPECT_GE(s.x, -100);
    EXPECT_LT(s.x, 800);
    EXPECT_GE(s.y, 0);
    EXPECT_LT(s.y, 600);
  }
  EXPECT_LT(movedByExtents, 3);
}

TEST_F(Effects, RainDrawsItsStreaksInItsColourOnlyInsideTheScreen) {
  Settings settings("effectDrawInterval\t0\n");
  auto rain = Make<SERainH>();
  for (uint32_t t = 1; t <= 80; ++t) rain->Update(t);
  const uint32_t* p = reinterpret_cast<const uint32_t*>(Picture(*rain).Bits());
  int lit = 0;
  for (int i = 0; i < 800 * 600; ++i) {
    if (p[i] == 0) continue;
    ++lit;
    // Stored as blue 0xFF, green 0xEB, red 0xEB.
    ASSERT_EQ(p[i] & 0x00FFFFFFu, 0x00EBEBFFu);
  }
  EXPECT_GT(lit, 500);
}

TEST_F(Effects, TheWideScrollWrapsItsPictureAndBobsByItsExtraHeight) {
  Settings settings("effectDrawInterval\t1\n");
  ImageSlotTable cache(2);
  cache.source = GetArchive(2);
  // 1600 wide, step 20: two pixels a tick, round after 800 ticks; no bob at 600 high.
  auto scroll = Make<SEWScroll>();
  scroll->SetPictureCache(&cache);
  ASSERT_TRUE(scroll->SetParameters("wide.png", 100, 20));
  // The cache's slot is taken by another picture and then emptied: the scroll keeps its own.
  cache.Get("low.png", false);
  cache.Get("tall.png", false);
  cache.Clear();
  EXPECT_EQ(scroll->Amplitude(), 0);
  for (uint32_t t = 1; t <= 800; ++t) {
    scroll->Update(t);
    ASSERT_EQ(scroll->LastX(), int32_t(2 * (t % 800))) << t;
    ASSERT_EQ(scroll->LastY(), 0);
  }
  // The layer is taken: a second effect gets no picture of its own.
  auto second = Make<SEWScroll>();
  EXPECT_FALSE(second->IsAttached());
  // At tick 450 the window starts at 900: 700 columns of the right end, then the left end.
  scroll.reset();
  scroll = Make<SEWScroll>();
  scroll->SetPictureCache(&cache);
  ASSERT_TRUE(scroll->SetParameters("wide.png", 100, 20));
  for (uint32_t t = 1; t <= 450; ++t) scroll->Update(t);
  ASSERT_EQ(scroll->LastX(), 900);
  CImage want(800, 600, 32);
  const RECT right{900, 0, 1600, 600}, left{0, 0, 100, 600};
  want.Blt(&w->wide, &right, 0, 0);
  want.Blt(&w->wide, &left, 700, 0);
  EXPECT_TRUE(SamePixels(Picture(*scroll), want));
}

TEST_F(Effects, TheWideScrollsWindowStaysInsideItsPicture) {
  Settings settings("effectDrawInterval\t1\n");
  struct Case {
    const char* file;
    int cycle, step;
    int amplitude;
    int startX;
  };
  // 400 high: amplitude 100, and the window is held at the top; 900 high:
  // amplitude 150, y from 0 to 300. A start beyond the width starts at 0.
  const Case cases[] = {
      {"low.png", 40, 10, 100, 0},   {"tall.png", 40, 10, 150, 0},  {"tall.png:300", 40, 10, 150, 300},
      {"tall.png:5000", 40, 10, 150, 0}, {"tall.png:-4", 40, 10, 150, 0},
      // Zero and hostile values: no drift, no bob, no division by zero.
      {"tall.png", 0, 0, 150, 0},    {"tall.png", -5, -7, 150, 0},  {"tall.png", INT_MIN, INT_MIN, 150, 0},
      {"tall.png", INT_MAX, INT_MAX, 150, 0}, {"tall.png", 1, 1000000, 150, 0},
      {"missing.png", 10, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " " << c.cycle << " " << c.step);
    auto scroll = Make<SEWScroll>();
    ASSERT_TRUE(scroll->SetParameters(c.file, c.cycle, c.step));
    EXPECT_EQ(scroll->Amplitude(), c.amplitude);
    EXPECT_EQ(scroll->LastX(), c.startX);
    const CImage& p = scroll->Picture();
    for (uint32_t t = 1; t <= 200; t += 3) {
      scroll->Update(t);
      const int32_t y = scroll->LastY();
      ASSERT_GE(y, 0);
      ASSERT_LE(y, 2 * c.amplitude);
      // What the layer shows is the picture's window at (x mod W, y held inside).
      const int32_t W = p.Width();
      const int32_t xm = ((scroll->LastX() % W) + W) % W;
      const int32_t top = std::max(0, std::min(y, p.Height() - 600));
      ASSERT_EQ(Picture(*scroll).GetPixelRaw(0, 0), p.GetPixelRaw(xm, top));
    }
    if (c.step == 0 || c.step == INT_MIN || c.step == INT_MAX || c.step == 1000000) {
      EXPECT_EQ(scroll->LastX(), c.startX);
    }
    if (std::string(c.file) == "missing.png") {
      EXPECT_EQ(p.Width(), 800);
      EXPECT_EQ(p.GetPixel(5, 5) & 0xFFFFFF, 0x0000FFu);
    }
    // It never finishes, not even after a fade-out.
    scroll->FadeOut();
    scroll->Update(1000);
    EXPECT_FALSE(scroll->IsFinished());
  }
}

TEST_F(Effects, TheCrossingLightsItsLampsInTurnAndItsBellSwellsAndDiesAway) {
  auto crossing = Make<SECrossing>();
  crossing->Update(7);
  EXPECT_EQ(crossing->Lamp(), 0);
  EXPECT_EQ(crossing->Volume(), 0);
  EXPECT_EQ(crossing->Rings(), 1);
  CImage lit(180, 151, 32);
  const RECT lamp0 = SECrossing::kLampRects[0];
  lit.Blt(&Picture(*crossing), &lamp0, 0, 0);
  EXPECT_TRUE(SamePixels(lit, w->lamps[0]));
  // Half a second later the other lamp; the first is dark again.
  uint32_t t = 7;
  for (int i = 0; i < 50; ++i) crossing->Update(++t);
  EXPECT_EQ(crossing->Lamp(), 1);
  EXPECT_EQ(crossing->Rings(), 2);
  EXPECT_EQ(Picture(*crossing).GetPixelRaw(700, 250), 0u);
  EXPECT_EQ(Picture(*crossing).GetPixelRaw(584 + 10, 331 + 10), w->lamps[1].GetPixelRaw(10, 10));
  for (int i = 0; i < 500; ++i) crossing->Update(++t);
  EXPECT_EQ(crossing->Volume(), 100);
  crossing->FadeOut();
  for (int i = 0; i < 200; ++i) crossing->Update(++t);
  EXPECT_EQ(crossing->Volume(), 50);
  for (int i = 0; i < 300; ++i) crossing->Update(++t);
  EXPECT_EQ(crossing->Volume(), 0);
  EXPECT_FALSE(crossing->IsFinished());
  // One change every 50 ticks of its own clock (1051 ticks by now), bell or not.
  EXPECT_EQ(crossing->Rings(), 1051 / 50 + 1);
}

TEST_F(Effects, TheProgramsEffectPictureIsLentToOneEffectAtATimeAndStartsClear) {
  CImage lent;
  ASSERT_TRUE(lent.Create(kFrameWidth, kFrameHeight, 32));
  std::memset(lent.Bits(), 0x5a, lent.Size());  // what an earlier effect left
  CImage* const saved = effectWorkImage;
  effectWorkImage = &lent;
  auto allZero = [](const CImage& p) {
    const uint8_t* b = p.Bits();
    return std::all_of(b, b + p.Size(), [](uint8_t v) { return v == 0; });
  };
  {
    auto first = Make<SERain>();
    ASSERT_TRUE(first->IsAttached());
    EXPECT_EQ(layer.Picture(), &lent);
    EXPECT_TRUE(allZero(lent));
    // A second effect at the same time, on a layer of its own, draws on its own picture.
    Layer other;
    other.priority = kEffectLayerPriority + 1;
    display.list.Add(&other);
    {
      SERain second;
      second.Attach(&display.list, &other, nullptr);
      ASSERT_TRUE(second.IsAttached());
      ASSERT_NE(other.Picture(), nullptr);
      EXPECT_NE(other.Picture(), &lent);
      for (uint32_t t = 1; t < 400; t += 20) second.Update(t);
      EXPECT_FALSE(allZero(*other.Picture()));
      EXPECT_TRUE(allZero(lent));
    }
    display.list.Remove(&other);
    for (uint32_t t = 1; t < 400; t += 20) first->Update(t);
    EXPECT_FALSE(allZero(lent));
  }
  // Given back, the picture goes to the next effect, cleared.
  EXPECT_EQ(layer.Picture(), nullptr);
  auto next = Make<SERain>();
  EXPECT_EQ(layer.Picture(), &lent);
  EXPECT_TRUE(allZero(lent));
  next.reset();
  effectWorkImage = saved;
}

TEST_F(Effects, AnEffectGivesItsLayerBackWhenDeleted) {
  auto snow = Make<SESnow>();
  ASSERT_TRUE(snow->IsAttached());
  EXPECT_TRUE(layer.shown);
  EXPECT_NE(layer.Picture(), nullptr);
  snow->SetVisible(false);
  EXPECT_FALSE(layer.shown);
  snow->SetVisible(true);
  snow->SetLayerVisible(false);
  EXPECT_FALSE(layer.visible);
  snow->SetLayerVisible(true);
  snow.reset();
  EXPECT_EQ(layer.Picture(), nullptr);
  EXPECT_FALSE(layer.shown);
  // Without a list nothing is attached and nothing is drawn.
  SESnow loose;
  loose.Attach(nullptr, &layer, nullptr);
  loose.Update(1);
  EXPECT_FALSE(loose.IsAttached());
  EXPECT_EQ(layer.Picture(), nullptr);
}

}  // namespace

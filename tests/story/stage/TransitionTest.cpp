// Screen transitions on the manual clock: each type's frames at fixed ticks,
// its end, skipping, the draw interval, rule pictures and the row kernels.
#include "story/stage/CTransition2.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "runtime/base/Clocks.h"
#include "runtime/image/CImage.h"
#include "story/stage/RulePicture.h"
#include "runtime/base/RandomGenerator.h"
#include "story/stage/TransitionKernels.h"
#include "tests/story/stage/StageFixtures.h"

namespace {

using namespace stage_test;

class Transition : public ::testing::Test {
 protected:
  void SetUp() override {
    Paint(source, 800, 600, 1);
    Paint(target, 800, 600, 2);
    output.Copy(&source);
    t.SetPictures(&source, &target, &output);
    SetClock(transitionClock, 0);
    SeedProgramRand(5);
  }
  void Start(int type, int speed) {
    output.Copy(&source);
    t.Start(type, speed);
    SetClock(transitionClock, 0);
  }
  bool At(uint32_t tick, bool force = false) {
    SetClock(transitionClock, tick);
    return t.Update(force, false);
  }
  // Runs to the end; the ticks at which each frame hash was seen.
  uint32_t RunToEnd(int type, int speed, std::map<uint32_t, uint64_t>* hashes = nullptr) {
    Start(type, speed);
    for (uint32_t tick = 0; tick < 100000; ++tick) {
      if (!At(tick)) return tick;
      if (hashes && tick % 10 == 5) (*hashes)[tick] = Hash(output);
    }
    return UINT32_MAX;
  }
  CImage source, target, output;
  CTransition2 t;
};

TEST_F(Transition, CrossFadeFollowsItsFormulaAndEndsPast255) {
  Start(0, 50);
  // p = tick * 50 / 10: 51 ticks give 255, the last blended step.
  EXPECT_TRUE(At(1));
  ASSERT_TRUE(At(51));
  EXPECT_EQ(t.Progress(), 255u);
  for (int i : {0, 1, 799, 479999}) {
    const uint32_t s = reinterpret_cast<uint32_t*>(source.Bits())[i], g = reinterpret_cast<uint32_t*>(target.Bits())[i];
    const uint32_t o = reinterpret_cast<uint32_t*>(output.Bits())[i];
    for (int c = 0; c < 24; c += 8) {
      const int sv = (s >> c) & 0xFF, tv = (g >> c) & 0xFF;
      const int want = sv + int(std::floor(double(tv - sv) * 255 / 256));
      EXPECT_EQ(int((o >> c) & 0xFF), want);
    }
    EXPECT_EQ(o >> 24, 255u);
  }
  EXPECT_FALSE(At(52));  // p 260
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(SamePixels(output, target));
}

// Pixels worked out by hand from the formulas, one update from the start
// (progress p = ticks x speed / 10), so that a wrong formula fails here and
// not only a recorded hash.
TEST_F(Transition, HandWorkedPixelsOfTheWipesStretchesAndRuleFade) {
  auto pixel = [](const CImage& image, int x, int y) { return image.GetPixelRaw(x, y); };
  struct Probe {
    int x, y;
    bool fromTarget;  // else still the source
  };
  const struct {
    const char* what;
    int type;
    uint32_t tick;  // at speed 100
    std::vector<Probe> probes;
  } cases[] = {
      // Reading order, cell c starts at -10c; p 900. Cell 0 is at 900, stage 3:
      // a 12-pixel square. Cell 1 (890) and cell 29 (610) are at stage 2: 8
      // pixels. Cell 30 starts at -300, stage -1, outside 0..10: this step
      // draws nothing of it although it is at 600 now. Cell 90 is at 0.
      {"block wipe in reading order", 4, 90,
       {{0, 0, true}, {11, 11, true}, {12, 0, false}, {0, 12, false},
        {47, 7, true}, {48, 0, false}, {40, 8, false},
        {360 + 7, 40 + 7, true}, {360 + 8, 40, false},
        {400, 40, false}, {407, 47, false}, {400, 160, false}}},
      // All cells together from 0: p 1500 is stage 5, 20-pixel squares in
      // every cell.
      {"block wipe all together", 3, 150,
       {{19, 19, true}, {20, 19, false}, {779, 579, true}, {780, 580, false}, {799, 599, false}}},
      // The new picture stretched to p columns at the left, p 300: the
      // source from column 300 on.
      {"stretch from the left", 17, 30, {{0, 0, true}, {0, 599, true}, {300, 0, false}, {799, 599, false}}},
      // Stretched to p rows at the top.
      {"stretch from the top", 16, 30, {{0, 0, true}, {799, 0, true}, {0, 300, false}, {799, 599, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.type, 100);
    ASSERT_TRUE(At(c.tick));
    ASSERT_EQ(t.Progress(), c.tick * 10);
    for (const Probe& probe : c.probes)
      EXPECT_EQ(pixel(output, probe.x, probe.y), pixel(probe.fromTarget ? target : source, probe.x, probe.y))
          << probe.x << "," << probe.y;
  }

  // The rule fade through a black rule (inverted on load: 255 everywhere):
  // w = 255 + p - 256, so at p 100 every channel moves 99/256 of the way.
  CImage black(800, 600, 8);
  ASSERT_TRUE(t.SetMaskPicture(black));
  Start(1, 100);
  ASSERT_TRUE(At(10));
  for (const POINT at : {POINT{0, 0}, POINT{123, 456}, POINT{799, 599}}) {
    const uint32_t s = pixel(source, at.x, at.y), g = pixel(target, at.x, at.y), o = pixel(output, at.x, at.y);
    for (int shift = 0; shift < 24; shift += 8) {
      const int sv = (s >> shift) & 0xFF, tv = (g >> shift) & 0xFF;
      EXPECT_EQ(int((o >> shift) & 0xFF), sv + int(std::floor((tv - sv) * 99 / 256.0))) << at.x << "," << at.y;
    }
  }
}

TEST_F(Transition, EveryTypeEndsOnTheTarget) {
  for (int type = 0; type <= 18; ++type) {
    std::map<uint32_t, uint64_t> frames;
    ASSERT_NE(RunToEnd(type, 200, &frames), UINT32_MAX) << type;
    EXPECT_TRUE(SamePixels(output, target)) << type;
    EXPECT_FALSE(t.IsActive());
    // Mid-way frames are not yet the new screen.
    for (const auto& [tick, hash] : frames) EXPECT_NE(hash, Hash(target)) << type << " at " << tick;
  }
}

TEST_F(Transition, FramesAtFixedTicks) {
  // Each type at speed 40 (the rule fade through a black rule), seeded, after
  // 45, 120 and 400 ticks. The block wipes have not revealed a cell at 45.
  struct Golden {
    int type;
    uint64_t hashes[3];
  };
  const Golden goldens[] = {
      {0, {0xc24c76402acb62faull, 0xdd42788e5bd94e9full, 0xdd42788e5bd94e9full}},
      {1, {0x2acbe03a667aaa2dull, 0x2f223b400a334d2aull, 0xdd42788e5bd94e9full}},
      {2, {0xf26fe3e4207619ffull, 0xabf14549413a4087ull, 0xdd42788e5bd94e9full}},
      {3, {0x0b749c77843ba5a6ull, 0xd49feae6f4711659ull, 0x76a4420a1e0174adull}},
      {4, {0x0b749c77843ba5a6ull, 0x5bf186cd61da2541ull, 0xf575fcf1a7e2c1f5ull}},
      {5, {0x0b749c77843ba5a6ull, 0x8c1aeb235ef932f3ull, 0x7f7efab02d000462ull}},
      {6, {0x0b749c77843ba5a6ull, 0xa2297b20d0d35bf7ull, 0x08396075c8efa2f6ull}},
      {7, {0x0b749c77843ba5a6ull, 0x2fbca012a93e2568ull, 0xa70fc2e057f966a5ull}},
      {8, {0x0b749c77843ba5a6ull, 0x8e31aaabd9fef615ull, 0xb755bc6b33496accull}},
      {9, {0x0b749c77843ba5a6ull, 0xd54a6243b04e4bd5ull, 0x417ef6348a890163ull}},
      {10, {0x0b749c77843ba5a6ull, 0x362bcf73c649a56dull, 0x0fb1ac97a966dd05ull}},
      {11, {0x0b749c77843ba5a6ull, 0x0d784531fa82dde9ull, 0x630683baf7eb89cbull}},
      {12, {0x0b749c77843ba5a6ull, 0x2611a45401bf2e15ull, 0x35fa85d36a55aed8ull}},
      {13, {0x0b749c77843ba5a6ull, 0x26bfb572b09908efull, 0x016f7877b1639c52ull}},
      {14, {0xe43f12d45eac057dull, 0x0e1f1a5e8a821f4eull, 0xdd42788e5bd94e9full}},
      {15, {0x09c5704873bec117ull, 0x23bebea7cf6202a6ull, 0xdd42788e5bd94e9full}},
      {16, {0xa54a7122e2bc9a33ull, 0x7e4c564f84309e8full, 0xdd42788e5bd94e9full}},
      {17, {0x36dbe3adc6c1ae00ull, 0x13a736c022763406ull, 0xdd42788e5bd94e9full}},
  };
  CImage black(800, 600, 8);
  for (const Golden& g : goldens) {
    SeedProgramRand(9);
    if (g.type == 1) t.SetMaskPicture(black);
    Start(g.type, 40);
    int k = 0;
    for (uint32_t tick = 0; tick <= 400; ++tick) {
      At(tick);
      if (tick == 45 || tick == 120 || tick == 400) {
        EXPECT_EQ(Hash(output), g.hashes[k++]) << g.type << " at " << tick;
      }
    }
  }
  EXPECT_EQ(goldens[0].hashes[2], Hash(target));
}

TEST_F(Transition, EndTicksOfTheTypes) {
  struct Case {
    int type;
    int speed;
    uint32_t end;
  };
  // Progress 4 per tick: cross-fade past 255 at tick 64; zoom past 500 at 126;
  // the stretches past 800 (600 for type 16); block wipe 3 after 3000 / 4 ticks.
  // Types beyond 17 end at the first step; a speed of 0 or below at the first update.
  const Case cases[] = {{0, 40, 64}, {2, 40, 126}, {3, 40, 750}, {14, 40, 201}, {15, 40, 201}, {16, 40, 151},
                        {17, 40, 201}, {18, 40, 1}, {-1, 40, 1}, {0, 0, 0}, {0, -5, 0}};
  for (const Case& c : cases) EXPECT_EQ(RunToEnd(c.type, c.speed), c.end) << c.type << " speed " << c.speed;
}

TEST_F(Transition, SkipOrClickCommitsAtOnce) {
  for (int type : {0, 1, 2, 5, 12, 15}) {
    Start(type, 10);
    At(30);
    EXPECT_FALSE(At(31, true)) << type;
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(SamePixels(output, target)) << type;
  }
  // A wipe after a forced end starts with a fresh table.
  std::map<uint32_t, uint64_t> fresh, after;
  RunToEnd(4, 40, &fresh);
  Start(4, 40);
  At(200);
  At(201, true);
  RunToEnd(4, 40, &after);
  EXPECT_EQ(fresh, after);
}

TEST_F(Transition, NothingIsDrawnTwiceForOneClockValue) {
  Start(0, 10);
  ASSERT_TRUE(At(10));
  const uint64_t drawn = Hash(output);
  output.Clear();
  EXPECT_TRUE(At(10));
  EXPECT_EQ(Hash(output), Hash(CImage(800, 600, 32)));
  (void)drawn;
}

TEST_F(Transition, DrawIntervalLimitsTheSteps) {
  Settings settings("transitionDrawInterval\t5\n");
  Start(0, 10);
  ASSERT_TRUE(At(1));  // first step drawn: p 1
  EXPECT_EQ(t.Progress(), 1u);
  EXPECT_TRUE(At(4));
  EXPECT_EQ(t.Progress(), 1u);  // too soon
  EXPECT_TRUE(At(6));
  EXPECT_EQ(t.Progress(), 6u);
}

TEST_F(Transition, NoStartWithUnsuitablePictures) {
  CImage small(400, 300, 32), big(1000, 600, 32), grey(800, 600, 8);
  for (CImage* wrongOutput : {&small, &grey}) {
    t.SetPictures(&source, &target, wrongOutput);
    t.Start(0, 10);
    EXPECT_FALSE(t.IsActive());
  }
  t.SetPictures(&source, &big, &output);
  t.Start(0, 10);
  EXPECT_FALSE(t.IsActive());
  t.SetPictures(nullptr, &target, &output);
  t.Start(0, 10);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t.Update(false, false));
}

TEST_F(Transition, RuleFadeThroughABlackRule) {
  CImage black(800, 600, 8);
  ASSERT_TRUE(t.SetMaskPicture(black));
  // Inverted at load: black becomes 255, so every pixel starts changing at p 2
  // and reaches the top weight, 255, at 256; the target itself comes at the end.
  EXPECT_EQ(t.RulePicture()->Bits()[0], 255);
  Start(1, 10);
  At(1);  // p 1
  EXPECT_TRUE(SamePixels(output, source));
  At(2);  // p 2: w = 1
  EXPECT_FALSE(SamePixels(output, source));
  At(256);
  const uint64_t top = Hash(output);
  EXPECT_TRUE(At(511));
  EXPECT_EQ(Hash(output), top);
  EXPECT_FALSE(At(512));
  EXPECT_TRUE(SamePixels(output, target));
}

TEST_F(Transition, RuleFadeFollowsTheRuleBytes) {
  CImage rule(800, 600, 8);
  for (uint32_t i = 0; i < rule.Size(); ++i) rule.Bits()[i] = uint8_t(i * 7);
  ASSERT_TRUE(t.SetMaskPicture(rule));
  Start(1, 10);
  At(300);
  for (int i : {0, 1, 2, 1000, 479999}) {
    const int m = 255 - uint8_t(i * 7);
    const int w = std::clamp(m + 300 - 256, 0, 255);
    const uint32_t s = reinterpret_cast<uint32_t*>(source.Bits())[i], g = reinterpret_cast<uint32_t*>(target.Bits())[i];
    const uint32_t o = reinterpret_cast<uint32_t*>(output.Bits())[i];
    for (int c = 0; c < 24; c += 8) {
      const int sv = (s >> c) & 0xFF, tv = (g >> c) & 0xFF;
      EXPECT_EQ(int((o >> c) & 0xFF), sv + int(std::floor(double(tv - sv) * w / 256))) << i;
    }
  }
}

TEST_F(Transition, RulePicturesOfTheWrongSizeOrDepthAreRefusedOrConverted) {
  struct Case {
    int width, height, bpp;
    bool taken;
  };
  const Case cases[] = {{800, 600, 8, true},  {800, 600, 24, true}, {800, 600, 32, true},
                        {400, 300, 8, false}, {800, 601, 8, false}, {800, 600, 16, false}};
  for (const Case& c : cases) {
    CImage picture(c.width, c.height, c.bpp);
    EXPECT_EQ(t.SetMaskPicture(picture), c.taken) << c.width << "x" << c.height << "x" << c.bpp;
    if (c.taken) {
      EXPECT_EQ(t.RulePicture()->BitsPerPixel(), 8);
      EXPECT_EQ(t.RulePicture()->Size(), 800u * 600u);
    } else {
      // Without a usable rule the fade shows the new screen at once.
      EXPECT_FALSE(t.RulePicture()->IsValid());
      Start(1, 10);
      EXPECT_FALSE(At(1));
      EXPECT_TRUE(SamePixels(output, target));
    }
  }
  // Grey pixels keep their value when converted.
  CImage colour(800, 600, 32);
  colour.ClearToColor(0x404040);
  ASSERT_TRUE(rule_picture::Prepare(colour));
  EXPECT_EQ(colour.Bits()[12345], 0x40);
}

TEST_F(Transition, RuleFilesFromTheSystemArchive) {
  Archives archives;
  CImage rgba, small;
  Paint(rgba, 800, 600, 3);
  Paint(small, 40, 30, 4);
  archives.PutPicture("rule_rgba.png", rgba);
  archives.PutPicture("rule_small.png", small);
  archives.Put("rule_bad.png", {1, 2, 3});
  archives.Open();
  t.SetMask("rule_rgba.png");
  ASSERT_TRUE(t.RulePicture()->IsValid());
  EXPECT_EQ(t.RulePicture()->BitsPerPixel(), 8);
  // Files that fail to open or decode leave the rule as it was.
  t.SetMask("missing.png");
  t.SetMask("rule_bad.png");
  EXPECT_TRUE(t.RulePicture()->IsValid());
  t.SetMask("rule_small.png");
  EXPECT_FALSE(t.RulePicture()->IsValid());
  t.SetMask("rule_rgba.png");
  t.SetMask("x");
  EXPECT_FALSE(t.RulePicture()->IsValid());
}

TEST(TransitionKernels, PackedFormsGiveTheScalarBytes) {
  std::mt19937 rng(3);
  const int n = 803;
  std::vector<uint32_t> s(n), g(n), a(n), b(n);
  std::vector<uint8_t> m(n);
  for (int i = 0; i < n; ++i) {
    s[i] = rng();
    g[i] = rng();
    m[i] = uint8_t(rng());
  }
  for (auto kind : {blend_kernels::Kind::Sse2, blend_kernels::Kind::Avx2, blend_kernels::Kind::Avx512}) {
    if (!blend_kernels::Available(kind)) continue;
    for (int w : {0, 1, 127, 128, 254, 255, 256}) {
      transition_kernels::CrossFadeRow(blend_kernels::Kind::Scalar, a.data(), s.data(), g.data(), n, w);
      transition_kernels::CrossFadeRow(kind, b.data(), s.data(), g.data(), n, w);
      ASSERT_EQ(a, b) << w;
    }
    for (int p : {0, 1, 2, 100, 255, 256, 300, 511}) {
      transition_kernels::RuleFadeRow(blend_kernels::Kind::Scalar, a.data(), s.data(), g.data(), m.data(), n, p);
      transition_kernels::RuleFadeRow(kind, b.data(), s.data(), g.data(), m.data(), n, p);
      ASSERT_EQ(a, b) << p;
    }
  }
}

}  // namespace

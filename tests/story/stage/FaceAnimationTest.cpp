// Blinking and lip sync: which frame the layers show, tick by tick and level by level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/stage/EyeAnimater.h"
#include "story/stage/MouthAnimater.h"
#include "story/stage/PartPicture.h"
#include "runtime/base/RandomGenerator.h"
#include "tests/story/stage/StageFixtures.h"

namespace {

using stage_test::DisplayList;

// The generator's contract, written out independently of the stage's copy.
struct Generator {
  uint32_t x;
  int32_t Next() {
    x = x * 214013u + 2531011u;
    return int32_t((x >> 16) & 0x7FFF);
  }
};

class FaceAnimation : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      eyes[i].Create(10, 4, 32);
      eyes[i].offsetX = 30;
      eyes[i].offsetY = 40;
      mouths[i].Create(6, 3, 32);
    }
  }
  // Frame index the eye layer shows, -1 when hidden.
  int EyeFrame(const EyeAnimater& a) const {
    const PartPicture* shown = a.ShownFrame();
    for (int i = 0; i < 3; ++i)
      if (shown == &eyes[i]) return i;
    return -1;
  }
  int MouthFrame(const MouthAnimater& a) const {
    const PartPicture* shown = a.ShownFrame();
    for (int i = 0; i < 3; ++i)
      if (shown == &mouths[i]) return i;
    return -1;
  }
  void AddEyes(EyeAnimater& a, const std::string& openName) {
    a.AddFrame(openName, &eyes[0]);
    a.AddFrame("中目", &eyes[1]);
    a.AddFrame("閉じ目", &eyes[2]);
  }
  DisplayList display;
  PartPicture eyes[3], mouths[3];
};

TEST_F(FaceAnimation, PartNamesOfEyesAndMouths) {
  EXPECT_TRUE(Animater::IsEyePartName("開き目"));
  EXPECT_TRUE(Animater::IsEyePartName("開き目 3"));
  EXPECT_TRUE(Animater::IsEyePartName("中目"));
  EXPECT_FALSE(Animater::IsEyePartName("中目 3"));
  EXPECT_FALSE(Animater::IsEyePartName("閉じ口"));
  EXPECT_TRUE(Animater::IsMouthPartName("開き口"));
  EXPECT_FALSE(Animater::IsMouthPartName("開き口 1"));
}

TEST_F(FaceAnimation, TheNumberAfterTheOpenEyesPicksThePattern) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"開き目 3", 3}, {"開き目 9", 2}, {"開き目 -1", 2}, {"開き目 x", 2}, {"開き目 0", 0}, {"開き目 5", 5}};
  for (const auto& [name, pattern] : cases) {
    EyeAnimater a("yu", &display.list, false);
    a.AddFrame(name, &eyes[0]);
    EXPECT_EQ(a.PatternNumber(), pattern) << name;
  }
  // A plain name leaves what an earlier one chose.
  EyeAnimater a("yu", &display.list, false);
  a.AddFrame("開き目 4", &eyes[0]);
  a.AddFrame("開き目", &eyes[1]);
  EXPECT_EQ(a.PatternNumber(), 4);
}

TEST_F(FaceAnimation, SteadyPatternBlinksWithoutPauses) {
  EyeAnimater a("yu", &display.list, false);
  AddEyes(a, "開き目 5");
  // Open 3, half 3, closed 3, half 3, again, from the first update on.
  const uint32_t start = 1000;
  for (uint32_t t = start; t < start + 40; ++t) {
    a.Update(t);
    const uint32_t phase = ((t - start) / 3) % 4;
    const int expected = phase == 0 ? 0 : phase == 2 ? 2 : 1;
    ASSERT_EQ(EyeFrame(a), expected) << "tick " << t;
  }
}

TEST_F(FaceAnimation, ClosedEyesExactlyWhenThePatternSays) {
  SeedProgramRand(77);
  Generator g{77};
  EyeAnimater a("yu", &display.list, false);
  AddEyes(a, "開き目");  // pattern 2
  a.Reset();
  const int32_t resetDelay = g.Next() % 300;
  EXPECT_EQ(EyeFrame(a), 0);
  // The predicted timeline: the first update starts the pattern; step 0 adds a pause.
  const EyeAnimater::Step* steps = EyeAnimater::kPatterns[2];
  (void)resetDelay;  // a restart replaces the delay of the reset
  std::vector<std::pair<uint32_t, int>> changes;
  uint32_t t = 5000;
  size_t step = 0;
  for (int round = 0; round < 3; ++round) {
    for (step = 0; steps[step].frame >= 0; ++step) {
      int32_t ticks = steps[step].ticks;
      if (step == 0) ticks += g.Next() % 500 + 50;
      changes.push_back({t, steps[step].frame});
      t += uint32_t(ticks);
    }
  }
  size_t next = 0;
  int frame = 0;
  for (uint32_t tick = 5000; tick < changes.back().first; ++tick) {
    a.Update(tick);
    while (next < changes.size() && changes[next].first == tick) frame = changes[next++].second;
    ASSERT_EQ(EyeFrame(a), frame) << "tick " << tick;
  }
  EXPECT_EQ(next, changes.size() - 1);
}

TEST_F(FaceAnimation, WithoutHalfClosedEyesTheLayerHidesForThoseSteps) {
  EyeAnimater a("yu", &display.list, false);
  a.AddFrame("開き目 5", &eyes[0]);
  a.AddFrame("閉じ目", &eyes[2]);
  a.Update(0);
  EXPECT_EQ(EyeFrame(a), 0);
  a.Update(3);
  EXPECT_EQ(EyeFrame(a), -1);
  EXPECT_FALSE(a.GetLayer()->IsDrawn());
  a.Update(6);
  EXPECT_EQ(EyeFrame(a), 2);
}

TEST_F(FaceAnimation, PartsSitAtTheirOffsetOverThePositionMinusTheOrigin) {
  EyeAnimater page("yu", &display.list, false), upper("yu", &display.list, true);
  for (EyeAnimater* a : {&page, &upper}) {
    AddEyes(*a, "開き目");
    a->SetPosition(100, 200);
    a->SetOrigin(8, 6);
    a->Reset();
  }
  EXPECT_EQ(page.GetLayer()->priority, 20000);
  EXPECT_EQ(page.GetLayer()->position.x, 100 + 30 - 8);
  EXPECT_EQ(page.GetLayer()->position.y, 200 + 40 - 6);
  // The foreground's parts do not follow the background window.
  EXPECT_EQ(upper.GetLayer()->priority, 40001);
  EXPECT_EQ(upper.GetLayer()->position.x, 130);
  EXPECT_EQ(upper.GetLayer()->position.y, 240);
}

TEST_F(FaceAnimation, MouthFollowsATableOfLevels) {
  MouthAnimater m("yu", &display.list, false);
  m.AddFrame("閉じ口", &mouths[0]);
  m.AddFrame("中口", &mouths[1]);
  m.AddFrame("開き口", &mouths[2]);
  m.Reset();
  EXPECT_TRUE(m.GetLayer()->opaqueCopy);
  SoundLevelMeter meter;
  struct Row {
    int32_t level;
    bool updated;
    bool newSegment;
    int frame;
  };
  const Row rows[] = {
      {900, true, true, 1},   {1000, true, true, 2}, {1200, true, true, 2},
      {1100, true, true, 1},  {500, true, true, 0},
      // The same segment count changes nothing, whatever its level.
      {2000, true, false, 0},
      {900, true, true, 1},   {1000, true, true, 2},
      // Not updated: open goes half, then closed, whatever the level.
      {5000, false, true, 1}, {5000, false, true, 0},
      // Half stays while the level is at least half the last one.
      {900, true, true, 1},   {450, true, true, 0},   {900, true, true, 1}, {800, true, true, 1}, {399, true, true, 0},
  };
  for (const Row& r : rows) {
    meter.level = r.level;
    meter.updated = r.updated;
    if (r.newSegment) meter.segments.fetch_add(1);
    m.UpdateLevel(meter);
    ASSERT_EQ(MouthFrame(m), r.frame) << "level " << r.level;
    ASSERT_EQ(m.CurrentFrame(), r.frame);
  }
}

// A voice cut with the mouth open resets it: the next voice starts from the
// closed frame, as the first one did, and opens at its first loud level.
TEST_F(FaceAnimation, AResetMouthStartsTheNextVoiceFromItsClosedFrame) {
  MouthAnimater m("yu", &display.list, false);
  m.AddFrame("閉じ口", &mouths[0]);
  m.AddFrame("中口", &mouths[1]);
  m.AddFrame("開き口", &mouths[2]);
  m.Reset();
  SoundLevelMeter meter;
  auto level = [&](int32_t value) {
    meter.level = value;
    meter.updated = true;
    meter.segments.fetch_add(1);
    m.UpdateLevel(meter);
  };
  level(900);
  level(1000);
  ASSERT_EQ(m.CurrentFrame(), 2);
  m.Reset();  // a click cuts the voice
  EXPECT_EQ(MouthFrame(m), 0);
  EXPECT_EQ(m.CurrentFrame(), 0);
  // The next voice, louder than the last level heard, as from a fresh
  // start: half open, then open.
  level(1100);
  EXPECT_EQ(MouthFrame(m), 1);
  level(1200);
  EXPECT_EQ(MouthFrame(m), 2);
}

TEST_F(FaceAnimation, LayersLeaveTheListWithTheAnimation) {
  const size_t before = display.list.Count();
  {
    EyeAnimater a("yu", &display.list, false);
    MouthAnimater m("yu", &display.list, true);
    EXPECT_EQ(display.list.Count(), before + 2);
  }
  EXPECT_EQ(display.list.Count(), before);
}

TEST_F(FaceAnimation, SuppressedLayersKeepTheirFrame) {
  EyeAnimater a("yu", &display.list, false);
  AddEyes(a, "開き目 5");
  a.Update(0);
  a.SetSuppressed(true);
  EXPECT_FALSE(a.GetLayer()->IsDrawn());
  a.Update(3);  // blinking goes on unseen
  a.Update(6);
  EXPECT_EQ(EyeFrame(a), 2);
  a.SetSuppressed(false);
  EXPECT_TRUE(a.GetLayer()->IsDrawn());
}

}  // namespace

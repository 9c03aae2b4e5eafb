#include "runtime/display/DirtyRectList.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<RECT> ValidRects(const DirtyRectList& list) {
  std::vector<RECT> out;
  for (int i = 0; i < list.Count(); ++i)
    if (list.IsValid(i)) out.push_back(list.Rect(i));
  return out;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DirtyRects, OversizedRectangleMakesWholeScreen) {
  DirtyRectList list;
  RECT r{-10, -10, 900, 700};
  EXPECT_TRUE(list.Add(&r));
  EXPECT_TRUE(list.IsFull());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_TRUE(Same(list.Rect(0), RECT{0, 0, 800, 600}));
  RECT more{1, 1, 2, 2};
  EXPECT_FALSE(list.Add(&more));
  EXPECT_EQ(list.Count(), 1);
}

TEST(DirtyRects, OverlapIsSplitIntoStripsBelowThenRight) {
  DirtyRectList list;
  RECT a{0, 0, 100, 100}, b{50, 50, 150, 150};
  list.Add(&a);
  list.Add(&b);
  auto rects = ValidRects(list);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_TRUE(Same(rects[0], a));
  EXPECT_TRUE(Same(rects[1], RECT{50, 100, 150, 150}));
  EXPECT_TRUE(Same(rects[2], RECT{100, 50, 150, 100}));
  EXPECT_TRUE(Same(list.Bounds(), RECT{0, 0, 150, 150}));
}

TEST(DirtyRects, ContainingRectangleInvalidatesSlotWithoutFreeingIt) {
  DirtyRectList list;
  RECT small{10, 10, 20, 20}, big{0, 0, 50, 50}, inside{5, 5, 6, 6};
  list.Add(&small);
  list.Add(&big);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_FALSE(list.IsValid(0));
  EXPECT_TRUE(list.IsValid(1));
  EXPECT_TRUE(list.Add(&inside));  // already covered
  EXPECT_EQ(list.Count(), 2);
  RECT empty{5, 5, 5, 9}, off{900, 0, 950, 10};
  EXPECT_FALSE(list.Add(&empty));
  EXPECT_FALSE(list.Add(&off));
  EXPECT_FALSE(list.Add(nullptr));
}

TEST(DirtyRects, HundredAndFirstSlotTurnsIntoWholeScreen) {
  DirtyRectList list;
  for (int i = 0; i < 100; ++i) {
    RECT r{(i % 20) * 40, (i / 20) * 40, (i % 20) * 40 + 10, (i / 20) * 40 + 10};
    ASSERT_TRUE(list.Add(&r));
  }
  EXPECT_EQ(list.Count(), 100);
  EXPECT_FALSE(list.IsFull());
  RECT r{700, 500, 710, 510};
  EXPECT_TRUE(list.Add(&r));
  EXPECT_TRUE(list.IsFull());
  EXPECT_EQ(list.Count(), 1);
  EXPECT_FALSE(list.Add(&r));
  list.Reset();
  EXPECT_FALSE(list.IsFull());
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(Same(list.Bounds(), RECT{800, 600, 0, 0}));
}

// Random streams: the valid rectangles never overlap, stay on screen and cover
// exactly the clipped inputs; beyond 100 slots the whole screen is dirty.
TEST(DirtyRects, RandomStreamsKeepDisjointExactCover) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 300; ++round) {
    DirtyRectList list;
    std::vector<uint8_t> want(800 * 600, 0);
    const int adds = 1 + int(rng() % 40);
    for (int k = 0; k < adds; ++k) {
      const int w = 1 + int(rng() % (round % 3 == 0 ? 400 : 60)), h = 1 + int(rng() % 80);
      RECT r{int(rng() % 900) - 50, int(rng() % 700) - 50, 0, 0};
      r.right = r.left + w;
      r.bottom = r.top + h;
      list.Add(&r);
      for (int y = std::max(r.top, 0); y < std::min(r.bottom, 600); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, 800); ++x) want[y * 800 + x] = 1;
    }
    ASSERT_LE(list.Count(), 100);
    if (list.IsFull()) continue;
    std::vector<uint8_t> got(800 * 600, 0);
    for (const RECT& r : ValidRects(list)) {
      ASSERT_GE(r.left, 0);
      ASSERT_GE(r.top, 0);
      ASSERT_LE(r.right, 800);
      ASSERT_LE(r.bottom, 600);
      ASSERT_LE(list.Bounds().left, r.left);
      ASSERT_GE(list.Bounds().right, r.right);
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          ASSERT_EQ(got[y * 800 + x], 0) << "overlap at " << x << "," << y << " round " << round;
          got[y * 800 + x] = 1;
        }
    }
    ASSERT_EQ(got, want) << "round " << round;
  }
}

}  // namespace
